#include "host/PhotoNotice.h"

#include <utility>

namespace PhotoNotice {

namespace {
Hook& hook() {
    static Hook h;
    return h;
}
}  // namespace

void setHook(Hook h) { hook() = std::move(h); }

void photoWritten(const std::string& fullPath) {
    // A copy: the hook may replace itself.
    if (Hook h = hook()) h(fullPath);
}

}  // namespace PhotoNotice
