#pragma once
// One traced run of the game, the part both players share: the trace file,
// the session on the pack, the trace's sources, the input path (recording it
// when asked), the scene watch and the screen. Each player adds its own loop:
// velvetcrest-play autoplays or replays, velvetcrest-desktop shows a window.

#include <memory>
#include <string>
#include <vector>

#include "asset_warnings.h"
#include "game_session.h"
#include "input_delivery.h"
#include "run_options.h"
#include "scene_watch.h"
#include "screen.h"
#include "trace_sources.h"
#include "trace_writer.h"

namespace vcplay {

// Why the run ends once the game has asked the platform to quit ("yes" in
// the exit dialog; the player then exits with the status the game gave);
// "" while it has not.
std::string quitReason();

class GameRun {
public:
    GameRun() = default;
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Opens the trace, sets the engine up and installs the trace's observers;
    // `quiet`: no progress lines, no opened addresses echoed. False with `error` set.
    bool open(const RunOptions& options, bool quiet, std::string& error);

    // Launching and starting at a scene (between them, poll the scenes).
    GameSession& session() { return session_; }
    // One frame.
    void frame();
    // The scene changes since the last poll, in order, each one traced; a
    // scene that comes in gets its progress line.
    std::vector<SceneChange> pollScenes();
    // Writes the screen as drawn last to `path` and traces it as a capture of `what`.
    bool capture(const std::string& path, const char* what, std::string& error);
    // Copies a picture the game wrote (`from`) to `path` and traces it as a capture of `what`.
    bool keep(const std::string& from, const std::string& path, const char* what, std::string& error);
    // Ends the trace with why the run ended and writes the recorded script
    // when one was asked for. False with `error` set, also with --strict when
    // an asset failed to load.
    bool finish(const std::string& reason, std::string& error);

    TraceSources& trace() { return parts_->trace; }
    InputDelivery& input() { return parts_->input; }
    const SceneWatch& scenes() const { return parts_->scenes; }
    Screen& screen() { return parts_->screen; }
    const AssetWarnings& assetWarnings() const { return parts_->assetWarnings; }

private:
    struct Parts {
        Parts(TraceWriter& writer, bool echoUrl, stage::Size size)
            : trace(writer, echoUrl), input(&trace), screen(size) {}
        TraceSources trace;
        InputDelivery input;
        SceneWatch scenes;
        Screen screen;
        AssetWarnings assetWarnings;
    };

    RunOptions options_;
    bool quiet_ = false;
    TraceWriter writer_;
    GameSession session_;
    // Made once the engine is set up; declared last so it goes before the session ends the engine.
    std::unique_ptr<Parts> parts_;
};

}  // namespace vcplay
