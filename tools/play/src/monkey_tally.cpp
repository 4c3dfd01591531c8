/*
 * Merges the tallies of single scenes into a run's total and formats both as text. add() sums the
 * counts, unites the sets of reached scenes and keeps the worse of the two longest stretches.
 * tallyLine() gives the short form for one scene and tallyReport() the full one, both writing
 * their counts through withThousands().
 */
#include "monkey_tally.h"

#include <cstdio>

namespace vcplay {

void MonkeyTally::add(const MonkeyTally& o) {
    events += o.events;
    frames += o.frames;
    for (int k = 0; k < kInputKinds; ++k) byKind[std::size_t(k)] += o.byKind[std::size_t(k)];
    for (int k = 0; k < kGestureKinds; ++k) gestures[std::size_t(k)] += o.gestures[std::size_t(k)];
    sceneChanges += o.sceneChanges;
    restarts += o.restarts;
    assetWarnings += o.assetWarnings;
    gameTime += o.gameTime;
    reached.insert(o.reached.begin(), o.reached.end());
    // The whole struct is replaced, so the duration and scene stay with their event count.
    // Silences compare by events, not seconds, and a tie keeps the earlier one.
    if (o.silence.events > silence.events) silence = o.silence;
    if (o.refusal.seconds > refusal.seconds) refusal = o.refusal;
}

std::string withThousands(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5. Testing `i` first prevents a leading comma in 123456.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string tallyLine(const MonkeyTally& t) {
    char line[256];
    // The strings from withThousands() are temporaries that live until the call ends, so their
    // c_str() pointers hold for the formatting.
    std::snprintf(line, sizeof line,
                  "%-27s %9s events %8s frames %5s scene changes %3s restarts  silent %6s  refused %5.2f s",
                  t.scene.c_str(), withThousands(t.events).c_str(), withThousands(t.frames).c_str(),
                  withThousands(t.sceneChanges).c_str(), withThousands(t.restarts).c_str(),
                  withThousands(t.silence.events).c_str(), t.refusal.seconds);
    return line;
}

std::string tallyReport(const MonkeyTally& t) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "events: %s in %s frames (%.0f s of game time)\n", withThousands(t.events).c_str(),
                  withThousands(t.frames).c_str(), t.gameTime);
    out += line;
    out += "  by kind:";
    // Input kinds with a count of zero are left out here, while the gesture loop below lists zeros
    // too.
    for (int k = 0; k < kInputKinds; ++k)
        if (t.byKind[std::size_t(k)])
            out += std::string(" ") + inputKindName(InputKind(k)) + " " + withThousands(t.byKind[std::size_t(k)]);
    out += "\n  gestures:";
    for (int k = 0; k < kGestureKinds; ++k)
        out += std::string(" ") + gestureKindName(GestureKind(k)) + " " + withThousands(t.gestures[std::size_t(k)]) +
               (k + 1 < kGestureKinds ? "," : "");
    std::snprintf(line, sizeof line,
                  "\nscene changes: %s (%zu scenes reached); restarts after the game quit: %s; asset warnings: %s\n",
                  withThousands(t.sceneChanges).c_str(), t.reached.size(), withThousands(t.restarts).c_str(),
                  withThousands(t.assetWarnings).c_str());
    out += line;
    // An empty scene name prints as "-", which is what a run without a silent event shows.
    std::snprintf(line, sizeof line, "longest stretch without effect: %s events over %.1f s, in %s\n",
                  withThousands(t.silence.events).c_str(), t.silence.seconds,
                  t.silence.scene.empty() ? "-" : t.silence.scene.c_str());
    out += line;
    std::snprintf(line, sizeof line, "longest refusal of input: %.2f s, in %s (%s)\n", t.refusal.seconds,
                  t.refusal.scene.empty() ? "-" : t.refusal.scene.c_str(),
                  t.refusal.why.empty() ? "-" : t.refusal.why.c_str());
    out += line;
    return out;
}

}  // namespace vcplay
