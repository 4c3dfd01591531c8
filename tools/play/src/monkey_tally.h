#pragma once
// What a monkey run did, per scene it started in and in all: events by kind,
// gestures by kind, frames, scene changes, restarts after the game quit, the
// longest stretch of events that changed nothing and the longest refusal of
// input (the longest wait a scene scripted), each with where it happened.

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "input_script.h"
#include "monkey_gestures.h"

namespace vcplay {

inline constexpr int kInputKinds = int(InputKind::Foreground) + 1;

struct MonkeyTally {
    std::string scene;  // the scene the play started in ("" for a whole run)
    std::uint64_t events = 0, frames = 0;
    std::array<std::uint64_t, kInputKinds> byKind{};
    std::array<std::uint64_t, kGestureKinds> gestures{};
    std::uint64_t sceneChanges = 0, restarts = 0, assetWarnings = 0;
    double gameTime = 0;
    std::set<std::string> reached;

    struct Silence {
        std::uint64_t events = 0;
        double seconds = 0;
        std::string scene;
    } silence;
    struct Refusal {
        double seconds = 0;
        std::string scene, why;
    } refusal;

    // Adds another tally's counts; the longest stretches keep the longer.
    void add(const MonkeyTally& other);
};

// "1234567" → "1,234,567".
std::string withThousands(std::uint64_t n);
// One line for a scene's part of the run.
std::string tallyLine(const MonkeyTally& t);
// The report of the whole run: counts by kind and the longest stretches.
std::string tallyReport(const MonkeyTally& total);

}  // namespace vcplay
