/*
 * Records each URL in order, even if the hook then refuses it; without a hook, opening counts as
 * successful.
 */
#include "stage/platform/url_opener.h"

namespace stage {
namespace {
std::vector<std::string> g_opened;
UrlOpener::Hook g_hook;
}  // namespace

void UrlOpener::setHook(Hook hook) { g_hook = std::move(hook); }
bool UrlOpener::open(const std::string& url) {
    g_opened.push_back(url);
    return g_hook ? g_hook(url) : true;
}
const std::vector<std::string>& UrlOpener::opened() { return g_opened; }
void UrlOpener::clear() { g_opened.clear(); }

}  // namespace stage
