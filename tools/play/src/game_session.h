#pragma once
// One run of the game inside this process, as a platform driver runs it:
// the engine set up on the pack with the chosen screen and writable folder,
// the in-process host installed, then the start hook, the application's
// launch step and fixed frames of 1/30 s. Without a promotion server the
// game sends no HTTP request; with one, every network answer reaches the
// game a fixed number of frames after its request, so a replay against the
// same server sees each at the same frame. Addresses the game opens are only
// traced.

#include <memory>
#include <string>

#include "run_options.h"

namespace vcplay {

class TemporaryFolder;

class GameSession {
public:
    // The fixed frame of headless and recorded runs.
    static constexpr double kFrame = 1.0 / 30;
    // Frames from a network request to its answer (the frame waits for a late one).
    static constexpr int kAnswerFrames = 6;

    GameSession();
    ~GameSession();  // ends the engine and removes the temporary folder
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Sets the engine up (no scene yet) with the pack, writable folder, screen,
    // seed and log of `options`. False with `error` set.
    bool prepare(const RunOptions& options, std::string& error);
    // The start hook and the application's launch step (runs the first scene).
    bool launch(std::string& error);
    // Replaces the first scene with a named one (at once, no fade).
    bool startAt(const std::string& sceneName, std::string& error);
    // One frame of kFrame seconds.
    void frame();

    const std::string& packDir() const { return pack_; }
    // Ends in '/'.
    const std::string& writableDir() const { return writable_; }

private:
    std::string pack_, writable_;
    std::unique_ptr<TemporaryFolder> temp_;
    bool prepared_ = false;
};

}  // namespace vcplay
