/*
 * Splits an event budget over the catalogue's scenes, or the one named in the options, and plays
 * one MonkeySegment for each in turn. The tally of a segment is merged into a total for the
 * closing report whether or not its play succeeded. A failed scene is reported with the arguments
 * that repeat it, the remaining scenes still run, and the return value becomes 1 at the end.
 */
#include "monkey.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "monkey_random.h"
#include "monkey_segment.h"
#include "monkey_tally.h"

namespace vcplay {

int runMonkey(const PlayOptions& o) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::vector<std::string> scenes =
        o.startScene.empty() ? sceneNames() : std::vector<std::string>{o.startScene};
    const std::uint64_t seed = std::uint64_t(o.seed.value_or(1));
    if (!o.quiet)
        std::printf("monkey: %s events, seed %llu, over %zu scene%s\n", withThousands(o.monkeyEvents).c_str(),
                    static_cast<unsigned long long>(seed), scenes.size(), scenes.size() == 1 ? "" : "s");

    MonkeyTally total;
    std::size_t faults = 0;
    // The remainder of the division goes to the first scenes, one event each: 10 events over 3
    // scenes give shares of 4, 3 and 3.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // The budget shared out; each scene's input follows from the seed and its name alone,
        // so `--scene NAME` with the same seed and its share plays that part again.
        const std::uint64_t share = o.monkeyEvents / scenes.size() + (i < o.monkeyEvents % scenes.size() ? 1 : 0);
        MonkeySegment segment(o, scenes[i], MonkeyRandom::seedFor(seed, scenes[i]), share);
        const bool ok = segment.play();
        total.add(segment.tally());
        if (!o.quiet) std::printf("  %s\n", tallyLine(segment.tally()).c_str());
        // Flushed before the fault goes to stderr, so the scene's line comes out ahead of it when
        // both streams share a terminal.
        std::fflush(stdout);
        if (!ok) {
            ++faults;
            std::fprintf(
                stderr,
                "velvetcrest-play: monkey: %s (after %s events; again with --monkey %llu --seed %llu --scene %s)\n",
                segment.fault().c_str(), withThousands(segment.tally().events).c_str(),
                static_cast<unsigned long long>(share), static_cast<unsigned long long>(seed), scenes[i].c_str());
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.quiet) std::printf("\n%swall time %.1f s\n", tallyReport(total).c_str(), wall);
    std::fflush(stdout);
    if (faults) {
        std::fprintf(stderr, "velvetcrest-play: failed: %zu scene%s of the monkey's run failed\n", faults,
                     faults == 1 ? "" : "s");
        return 1;
    }
    // Printed even with `quiet` set, but only when no scene failed.
    std::printf("stopped: the monkey's events have been played\n");
    return 0;
}

}  // namespace vcplay
