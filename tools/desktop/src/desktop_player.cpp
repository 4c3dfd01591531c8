#include "desktop_player.h"

#include <SDL.h>

#include <cstdio>

#include "finger_ids.h"
#include "game_run.h"
#include "host_stand_ins.h"
#include "in_process_host.h"
#include "player.h"
#include "sdl_window.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/platform/quit_request.h"

namespace vcdesktop {

namespace {

int failWith(const std::string& message) {
    std::fprintf(stderr, "velvetcrest-desktop: %s\n", message.c_str());
    return 1;
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

// One SDL event → the game's input (through `input`, which records it). False on quit.
// The mouse is finger 0, each finger on a touch screen one of its own.
// While the stand-in interstitial covers the window, a click or touch is its
// own: its close button closes it, and the game below feels nothing (a touch
// already down still ends).
bool handle(const SDL_Event& e, vcplay::InputDelivery& input, const HostStandIns& standIns, FingerIds& fingers) {
    stage::Director* director = stage::Director::getInstance();
    auto design = [&](int x, int y) { return director->convertToGL(stage::Vec2(float(x), float(y))); };
    // SDL gives a finger's place as a fraction of the renderer's logical size, which is the screen's.
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        const stage::Size screen = director->getView()->getFrameSize();
        return director->convertToGL(stage::Vec2(f.x * screen.width, f.y * screen.height));
    };
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_FINGERDOWN:
            if (vcplay::hostInterstitialShown()) {
                if (standIns.hitsClose(fingerAt(e.tfinger))) input.closeAd();
                break;
            }
            input.touchDown(fingerAt(e.tfinger), fingers.down(e.tfinger.fingerId));
            break;
        case SDL_FINGERMOTION:
            if (auto finger = fingers.of(e.tfinger.fingerId)) input.touchMove(fingerAt(e.tfinger), *finger);
            break;
        case SDL_FINGERUP:
            if (auto finger = fingers.up(e.tfinger.fingerId)) input.touchUp(fingerAt(e.tfinger), *finger);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            if (vcplay::hostInterstitialShown()) {
                if (standIns.hitsClose(design(e.button.x, e.button.y))) input.closeAd();
                break;
            }
            input.touchDown(design(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && input.isDown(FingerIds::kMouse))
                input.touchMove(design(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                input.touchUp(design(e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && isBackKey(e.key.keysym.sym)) input.pressBack();
            break;
        // Minimised is a phone app behind another one; restored, it is back.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) input.enterBackground();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) input.enterForeground();
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            input.enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            input.enterForeground();
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

int runDesktop(const DesktopOptions& o) {
    if (o.listScenes) return vcplay::listScenes();
    std::string error;
    // Sound first: whether a device opens depends on the machine, so its log
    // line goes to standard error, not into the trace a replay must match.
    if (!o.mute) {
        // Without a device the game still runs: the recorder alone keeps the calls.
        if (auto backend = stage::makeSdlMixerBackend())
            stage::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    vcplay::GameRun run;
    if (!run.open(o, false, error)) return failWith(error);
    SdlWindow window;
    if (!window.open(int(o.screen.width), int(o.screen.height), "Velvetcrest", error)) return failWith(error);
    if (window.windowWidth() != int(o.screen.width))
        std::printf("window %d x %d: the %.0f x %.0f screen scaled down to fit the display\n", window.windowWidth(),
                    window.windowHeight(), o.screen.width, o.screen.height);

    FingerIds fingers;
    HostStandIns standIns;
    if (!standIns.load())
        std::fprintf(stderr, "velvetcrest-desktop: the pack has no stand-in pictures; ads stay unseen\n");

    if (!run.session().launch(error)) return failWith(error);
    run.pollScenes();
    if (!o.startScene.empty() && !run.session().startAt(o.startScene, error)) return failWith(error);

    stage::Director* director = stage::Director::getInstance();
    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 30;
    Uint64 deadline = SDL_GetPerformanceCounter();
    std::string reason;
    int status = 0;
    while (reason.empty()) {
        SDL_Event e;
        while (reason.empty() && SDL_PollEvent(&e))
            if (!handle(e, run.input(), standIns, fingers)) reason = "the window was closed";
        if (!reason.empty()) break;
        // In the background no frame runs: the loop sleeps until the window comes back.
        if (run.input().isInBackground()) {
            if (SDL_WaitEvent(&e) && !handle(e, run.input(), standIns, fingers)) reason = "the window was closed";
            deadline = SDL_GetPerformanceCounter();
            continue;
        }
        run.pollScenes();  // a touch may have changed the scene at once
        run.frame();
        run.screen().render();
        standIns.draw(run.screen().target(), vcplay::hostBannerShownHeight(), vcplay::hostInterstitialShown());
        run.pollScenes();
        window.present(run.screen().target());
        if (std::string quit = vcplay::quitReason(); !quit.empty()) {
            reason = quit;
            status = stage::QuitRequest::status();
            break;
        }
        if (o.frames && director->getFrameCount() >= o.frames) {
            reason = "the frames given have run";
            break;
        }
        // 30 frames per second of wall time; a slow frame is not made up for.
        deadline += ticksPerFrame;
        const Uint64 nowTicks = SDL_GetPerformanceCounter();
        if (nowTicks < deadline)
            SDL_Delay(Uint32((deadline - nowTicks) * 1000 / SDL_GetPerformanceFrequency()));
        else
            deadline = nowTicks;
    }

    if (!o.screenshot.empty() && !run.capture(o.screenshot, "screenshot", error)) status = failWith(error);
    if (!run.finish(reason, error)) status = failWith(error);
    return status;
}

}  // namespace vcdesktop
