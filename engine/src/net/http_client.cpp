#include "stage/net/http_client.h"

namespace stage {
namespace {
HttpClient* g_instance = nullptr;
}

struct HttpClient::Worker {};

HttpClient* HttpClient::getInstance() {
    if (!g_instance) g_instance = new HttpClient();
    return g_instance;
}
void HttpClient::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;
void HttpClient::send(const HttpRequest& request) {}

}  // namespace stage
