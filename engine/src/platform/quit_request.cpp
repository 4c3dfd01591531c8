/*
 * Keeps the first quit request and its status, and passes it to the hook once.
 */
#include "stage/platform/quit_request.h"

#include <atomic>

#include "stage/platform/log.h"

namespace stage {
namespace {
std::atomic<bool> g_requested{false};
std::atomic<int> g_status{0};
QuitRequest::Hook g_hook;
}  // namespace

void QuitRequest::setHook(Hook hook) { g_hook = std::move(hook); }

void QuitRequest::request(int status) {
    // exchange returns the old value, so one caller gets through until clear(): request(3) after
    // request(0) leaves the status at 0.
    if (g_requested.exchange(true)) return;
    g_status = status;
    log("quit requested (status %d)", status);
    if (g_hook) g_hook(status);
}

bool QuitRequest::requested() { return g_requested; }
int QuitRequest::status() { return g_status; }

void QuitRequest::clear() {
    g_requested = false;
    g_status = 0;
}

}  // namespace stage
