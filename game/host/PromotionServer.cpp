/*
 * Keeps the server address behind a mutex and builds the two document addresses from it.
 */
#include "host/PromotionServer.h"

#include <mutex>

#include "stage/net/url.h"
#include "stage/platform/log.h"

namespace {

std::mutex g_mutex;
std::string g_server;

std::string onServer(const char* path) {
    // The emptiness test and the join use one copy, so a change from another thread cannot fall
    // between them.
    const std::string server = promotionServer();
    return server.empty() ? "" : server + path;
}

}  // namespace

bool setPromotionServer(const std::string& address) {
    std::string server = address;
    while (!server.empty() && server.back() == '/') server.pop_back();
    const bool ok = server.empty() || stage::isHttpUrl(server);
    if (!ok) {
        stage::logWarning("promotion: \"%s\" is not an http or https address; no promotion server", address.c_str());
        server.clear();
    }
    std::lock_guard lock(g_mutex);
    g_server = server;
    return ok;
}

std::string promotionServer() {
    std::lock_guard lock(g_mutex);
    return g_server;
}

std::string exitDocumentUrl() { return onServer("/brightloom_extra/universal/back_exit.xml"); }

std::string startDocumentUrl() { return onServer("/brightloom_extra/universal/start_universal_portrait.txt"); }
