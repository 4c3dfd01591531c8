#pragma once
// The monkey's own seeded generator (splitmix64): the same seed gives the
// same input on every machine and library, which the standard distributions
// do not promise. The game's random choices (lrand48) are seeded apart.

#include <cstdint>
#include <string_view>

namespace vcplay {

class MonkeyRandom {
public:
    explicit MonkeyRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 … n − 1 (n > 0).
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // lo … hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    float within(float lo, float hi) { return lo + float(unit()) * (hi - lo); }
    bool chance(double p) { return unit() < p; }

    // A seed of its own for each name (one scene's input does not depend on the others').
    static std::uint64_t seedFor(std::uint64_t seed, std::string_view name) {
        std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
        for (char c : name) h = (h ^ std::uint8_t(c)) * 0x100000001b3ull;
        return MonkeyRandom(seed ^ h).next();
    }

private:
    std::uint64_t state_;
};

}  // namespace vcplay
