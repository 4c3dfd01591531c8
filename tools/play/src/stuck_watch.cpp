/*
 * Keeps a deadline for the current refusal and flags it once overrun.
 */
#include "stuck_watch.h"

#include <algorithm>

namespace vcplay {

void StuckWatch::observe(double now, bool refused, double timeLeft) {
    if (!refused) {
        refused_ = false;
        return;
    }
    if (!refused_) {
        refused_ = true;
        since_ = scriptedEnd_ = now;
    }
    // At 10 with 3 left the end becomes 13; shorter waits never pull it back.
    if (timeLeft > 0) scriptedEnd_ = std::max(scriptedEnd_, now + timeLeft);
    longest_ = std::max(longest_, now - since_);
    if (now > scriptedEnd_ + slack_ + 1e-9) stuck_ = true;
}

}  // namespace vcplay
