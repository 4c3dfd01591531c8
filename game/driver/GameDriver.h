#pragma once
// One run of the game inside a host app, behind the C driver API
// (velvetcrest/driver.h): the engine set up on the host's screen, pack and
// writable folder, the host's callbacks installed as the engine's platform
// hooks (host messages, audio, log, addresses, the photo, the quit request),
// the start hook and the launch step; then frames, input, life cycle and
// read-back. Everything here runs on the game's thread; the API decides when.

#include <memory>
#include <mutex>
#include <string>

#include "stage/render/render_target.h"
#include "velvetcrest/driver.h"

namespace stage {
class HostBackend;
}

class GameDriver {
public:
    // Made by create(); the destructor ends the engine and puts the platform's hooks back.
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // Null with a log line when the config cannot be used or the launch fails.
    static std::unique_ptr<GameDriver> create(const velvetcrest_config& config);
    // Whether the screen size is one the game can draw (each side 1 .. 8192,
    // at most 16 design windows' pixels in all).
    static bool isScreenSizeAllowed(long width, long height);

    // One frame; true once the game has asked to close.
    bool step();
    std::uint64_t frames() const;
    void touchDown(int finger, float x, float y);
    void touchMove(int finger, float x, float y);
    void touchUp(int finger, float x, float y);
    void touchCancel(int finger, float x, float y);
    void backKey();
    void enterBackground();
    void enterForeground();
    void resize(int width, int height);
    int width() const { return screen_.width; }
    int height() const { return screen_.height; }
    // Draws the running scene now and copies it out, top row first, opaque.
    void readFrame(std::uint8_t* rgba, std::size_t stride);

private:
    GameDriver() = default;
    bool start(const velvetcrest_config& config);

    // The host's log, closed at the end: lines may come from any thread.
    struct LogForward {
        std::recursive_mutex mutex;  // a host's log may log again, on the same thread
        bool open = true;
    };

    velvetcrest_host host_{};
    std::shared_ptr<LogForward> logForward_;
    stage::RenderTarget screen_;
    std::shared_ptr<stage::HostBackend> platformBackend_;  // put back at the end
    bool replacedBackend_ = false;
    bool started_ = false;
};
