/*
 * Maps SDL's touch ids to small numbers that a finger keeps from its down until its up frees them
 * for reuse.
 */
#include "finger_ids.h"

#include <set>

namespace vcdesktop {

int FingerIds::down(std::int64_t touchFinger) {
    if (auto known = of(touchFinger)) return *known;
    std::set<int> used;
    for (const auto& [finger, number] : down_) used.insert(number);
    // Starts at 1, past the mouse's 0: with 1 and 3 taken, the next finger gets 2.
    int number = kMouse + 1;
    while (used.count(number)) ++number;
    down_[touchFinger] = number;
    return number;
}

std::optional<int> FingerIds::of(std::int64_t touchFinger) const {
    auto it = down_.find(touchFinger);
    if (it == down_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> FingerIds::up(std::int64_t touchFinger) {
    auto number = of(touchFinger);
    if (number) down_.erase(touchFinger);
    return number;
}

}  // namespace vcdesktop
