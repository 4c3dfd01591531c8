/*
 * Resolves URL references with libcurl's URL parser and forwards the HTTP check to the worker
 * code.
 */
#include "stage/net/url.h"

#include <curl/curl.h>

#include "net/curl_worker.h"

namespace stage {

bool isHttpUrl(const std::string& url) { return net::isHttpUrl(url); }

std::string resolveUrl(const std::string& base, const std::string& reference) {
    CURLU* url = curl_url();
    if (!url) return "";
    std::string resolved;
    char* text = nullptr;
    // The base goes in first: libcurl resolves a relative URL against the one the handle already
    // holds. Failure leaves the result empty.
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK)
        resolved = text;
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

}  // namespace stage
