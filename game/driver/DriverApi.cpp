// The C driver API (velvetcrest/driver.h) over the one GameDriver: who may
// call what from which thread, and when queued calls take effect.
//
// `driver` changes only on the game's thread, under `lifeMutex`; other
// threads read it under the same lock to decide whether to queue. The game's
// thread reads it freely. Queued work runs on the game's thread from the
// engine's inbox and carries the run it was meant for, so nothing queued
// for one game reaches the next.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "driver/GameDriver.h"
#include "host/NativeCallHandler.h"
#include "stage/core/main_thread_inbox.h"
#include "stage/platform/log.h"
#include "velvetcrest/driver.h"

namespace {

std::mutex lifeMutex;
std::unique_ptr<GameDriver> driver;
bool creating = false;  // under lifeMutex
std::uint64_t run = 0;  // counts the games made; under lifeMutex
std::thread::id gameThread;
std::atomic<std::uint64_t> framesSeen{0};  // for other threads, as of the last step
// The game's thread is inside a driver call (its callbacks may call back in).
thread_local bool inCall = false;

struct InCall {
    InCall() { inCall = true; }
    ~InCall() { inCall = false; }
    InCall(const InCall&) = delete;
    InCall& operator=(const InCall&) = delete;
};

// For the calls that belong to the game's thread: OK when this may go on.
int gameThreadCall(const char* what) {
    std::lock_guard lock(lifeMutex);
    if (!driver) return VELVETCREST_NOT_RUNNING;
    if (std::this_thread::get_id() != gameThread) {
        stage::logWarning("driver: %s called from a thread that is not the game's; nothing done", what);
        return VELVETCREST_WRONG_THREAD;
    }
    if (inCall) {
        stage::logWarning("driver: %s called from inside a callback; nothing done", what);
        return VELVETCREST_BUSY;
    }
    return VELVETCREST_OK;
}

// For the calls any thread may make: at once on the game's thread between
// driver calls (after what was queued before), else at the next step.
int apply(std::function<void(GameDriver&)> work) {
    {
        std::lock_guard lock(lifeMutex);
        if (!driver) return VELVETCREST_NOT_RUNNING;
        if (std::this_thread::get_id() != gameThread || inCall) {
            const std::uint64_t forRun = run;
            const bool queued = stage::MainThreadInbox::post([work = std::move(work), forRun] {
                // On the game's thread, which alone changes `driver` and `run`.
                if (driver && run == forRun) work(*driver);
            });
            return queued ? VELVETCREST_OK : VELVETCREST_FAILED;
        }
    }
    InCall guard;
    stage::MainThreadInbox::drain();
    work(*driver);
    return VELVETCREST_OK;
}

}  // namespace

extern "C" {

int velvetcrest_create(const velvetcrest_config* config) {
    if (!config) return VELVETCREST_BAD_ARGUMENT;
    if (!GameDriver::isScreenSizeAllowed(config->width, config->height)) {
        stage::logWarning("driver: a screen of %d x %d pixels cannot be drawn", config->width, config->height);
        return VELVETCREST_BAD_ARGUMENT;
    }
    {
        std::lock_guard lock(lifeMutex);
        if (driver || creating) return VELVETCREST_ALREADY_RUNNING;
        if (inCall) return VELVETCREST_BUSY;
        creating = true;
    }
    std::unique_ptr<GameDriver> made;
    {
        InCall guard;
        made = GameDriver::create(*config);
    }
    std::lock_guard lock(lifeMutex);
    creating = false;
    if (!made) return VELVETCREST_FAILED;
    driver = std::move(made);
    gameThread = std::this_thread::get_id();
    framesSeen = 0;
    ++run;
    return VELVETCREST_OK;
}

int velvetcrest_step(void) {
    if (int status = gameThreadCall("velvetcrest_step")) return status;
    InCall guard;
    const bool quit = driver->step();
    framesSeen = driver->frames();
    return quit ? VELVETCREST_QUIT : VELVETCREST_OK;
}

double velvetcrest_frame_interval(void) { return 1.0 / 30; }

uint64_t velvetcrest_frames(void) {
    {
        std::lock_guard lock(lifeMutex);
        if (!driver) return 0;
        if (std::this_thread::get_id() != gameThread) return framesSeen;
    }
    return driver->frames();
}

int velvetcrest_touch_down(int finger, float x, float y) {
    return apply([=](GameDriver& d) { d.touchDown(finger, x, y); });
}

int velvetcrest_touch_move(int finger, float x, float y) {
    return apply([=](GameDriver& d) { d.touchMove(finger, x, y); });
}

int velvetcrest_touch_up(int finger, float x, float y) {
    return apply([=](GameDriver& d) { d.touchUp(finger, x, y); });
}

int velvetcrest_touch_cancel(int finger, float x, float y) {
    return apply([=](GameDriver& d) { d.touchCancel(finger, x, y); });
}

int velvetcrest_back_key(void) {
    return apply([](GameDriver& d) { d.backKey(); });
}

int velvetcrest_background(void) {
    return apply([](GameDriver& d) { d.enterBackground(); });
}

int velvetcrest_foreground(void) {
    return apply([](GameDriver& d) { d.enterForeground(); });
}

int velvetcrest_resize(int width, int height) {
    if (int status = gameThreadCall("velvetcrest_resize")) return status;
    if (!GameDriver::isScreenSizeAllowed(width, height)) {
        stage::logWarning("driver: a screen of %d x %d pixels cannot be drawn; the size stays", width, height);
        return VELVETCREST_BAD_ARGUMENT;
    }
    InCall guard;
    driver->resize(width, height);
    return VELVETCREST_OK;
}

int velvetcrest_frame_size(int* width, int* height) {
    if (!width || !height) return VELVETCREST_BAD_ARGUMENT;
    if (int status = gameThreadCall("velvetcrest_frame_size")) return status;
    *width = driver->width();
    *height = driver->height();
    return VELVETCREST_OK;
}

int velvetcrest_read_frame(uint8_t* rgba, size_t stride, size_t capacity) {
    if (int status = gameThreadCall("velvetcrest_read_frame")) return status;
    const std::size_t row = std::size_t(driver->width()) * 4;
    std::size_t needed = 0;
    const bool overflows = __builtin_mul_overflow(stride, std::size_t(driver->height() - 1), &needed) ||
                           __builtin_add_overflow(needed, row, &needed);
    if (!rgba || stride < row || overflows || capacity < needed) {
        stage::logWarning("driver: a frame of %d x %d pixels does not fit the buffer given (%zu bytes, rows of %zu)",
                          driver->width(), driver->height(), capacity, stride);
        return VELVETCREST_BAD_ARGUMENT;
    }
    InCall guard;
    driver->readFrame(rgba, stride);
    return VELVETCREST_OK;
}

int velvetcrest_host_message(const char* json, size_t length) {
    if (!json) return VELVETCREST_BAD_ARGUMENT;
    {
        std::lock_guard lock(lifeMutex);
        if (!driver) return VELVETCREST_NOT_RUNNING;
    }
    // Parsed here, handled on the game's thread at the start of the next frame.
    CPPNativeCallHandler(json, length);
    return VELVETCREST_OK;
}

int velvetcrest_shutdown(void) {
    if (int status = gameThreadCall("velvetcrest_shutdown")) return status;
    std::unique_ptr<GameDriver> ending;
    {
        std::lock_guard lock(lifeMutex);
        ending = std::move(driver);
        ++run;
    }
    InCall guard;
    ending.reset();
    return VELVETCREST_OK;
}

}  // extern "C"
