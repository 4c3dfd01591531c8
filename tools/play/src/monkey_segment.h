#pragma once
// One scene's part of a monkey run: the game launched afresh and started at
// the scene, then random gestures (monkey_gestures.h) delivered through the
// players' input path until the event budget is spent, wherever the input
// takes the game. When the game quits ("yes" in its exit dialog) it is
// launched again at the scene, as a child would open the app again. Every
// event is checked for an effect (game_state_mark.h) and every frame for a
// stuck scene (stuck_watch.h).

#include <cstdint>
#include <memory>
#include <string>

#include "game_run.h"
#include "monkey_gestures.h"
#include "monkey_tally.h"
#include "play_options.h"
#include "stuck_watch.h"

namespace vcplay {

class MonkeySegment {
public:
    // `seed` drives the gestures and, per launch, the game's own random choices.
    MonkeySegment(const PlayOptions& options, std::string scene, std::uint64_t seed, std::uint64_t budget);
    ~MonkeySegment();

    // Plays the budget; false with fault() set when a scene got stuck or the game could not be run.
    bool play();
    const MonkeyTally& tally() const { return tally_; }
    const std::string& fault() const { return fault_; }

private:
    bool launch();
    void deliver(const InputEvent& event);
    MonkeyAims aims() const;
    // After a frame: scene changes, the stuck judgement; false once the segment must end.
    bool afterFrame();
    void noteScenes();
    std::string runningScene() const;

    PlayOptions options_;
    std::uint64_t seed_, budget_;
    GestureMaker gestures_;
    std::unique_ptr<GameRun> run_;
    std::unique_ptr<StuckWatch> stuck_;
    MonkeyTally tally_;
    std::string fault_;
    std::uint64_t mark_ = 0;          // the game's state after the last event or frame
    std::uint64_t silentEvents_ = 0;  // events in a row without effect
    double silentSince_ = 0;
    std::string silentScene_;
    bool quit_ = false;  // the game asked to quit during the last delivery or frame
};

}  // namespace vcplay
