#pragma once
// The desktop's fingers: the mouse is finger 0, and each finger on a touch
// screen gets the lowest free number from 1 while it is down (SDL's finger
// ids are 64-bit and arbitrary; the game's and the scripts' are small).

#include <cstdint>
#include <map>
#include <optional>

namespace vcdesktop {

class FingerIds {
public:
    static constexpr int kMouse = 0;

    // The number of a finger that comes down (a finger still down keeps its own).
    int down(std::int64_t touchFinger);
    // The number of a finger that is down; nothing for one that is not.
    std::optional<int> of(std::int64_t touchFinger) const;
    // The finger's number, freed for the next finger; nothing for one that is not down.
    std::optional<int> up(std::int64_t touchFinger);

private:
    std::map<std::int64_t, int> down_;
};

}  // namespace vcdesktop
