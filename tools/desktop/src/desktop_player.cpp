#include "desktop_player.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>

#include "game_session.h"
#include "input_delivery.h"
#include "png_writer.h"
#include "scene_watch.h"
#include "sdl_window.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "trace_sources.h"
#include "trace_writer.h"

namespace vcdesktop {

namespace {

int failWith(const std::string& message) {
    std::fprintf(stderr, "velvetcrest-desktop: %s\n", message.c_str());
    return 1;
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

// One SDL event → the game's input (through `input`, which records it). False on quit.
bool handle(const SDL_Event& e, vcplay::InputDelivery& input) {
    stage::Director* director = stage::Director::getInstance();
    auto design = [&](int x, int y) { return director->convertToGL(stage::Vec2(float(x), float(y))); };
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) input.touchDown(design(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (input.fingerDown()) input.touchMove(design(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) input.touchUp(design(e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && isBackKey(e.key.keysym.sym)) input.pressBack();
            break;
        default: break;
    }
    return true;
}

}  // namespace

int runDesktop(const DesktopOptions& o) {
    std::string error;
    vcplay::TraceWriter writer;
    if (!o.tracePath.empty() && !writer.open(o.tracePath, error)) return failWith(error);

    vcplay::GameSession session;
    if (!session.prepare(o, error)) return failWith(error);
    writer.addPathAlias(session.writableDir(), "<writable>/");
    writer.addPathAlias(session.packDir(), "<pack>/");

    SdlWindow window;
    if (!window.open(int(o.screen.width), int(o.screen.height), "Velvetcrest", error)) return failWith(error);
    if (!o.mute) {
        // Without a device the game still runs: the recorder alone keeps the calls.
        if (auto backend = stage::makeSdlMixerBackend()) stage::AudioEngine::getInstance()->setBackend(std::move(backend));
    }

    int status = 0;
    {
        vcplay::TraceSources sources(writer, true);
        vcplay::InputDelivery input(&sources);
        if (!o.recordScript.empty()) {
            vcplay::InputScript setup;
            setup.screen = o.screen;
            if (!o.startScene.empty()) setup.startScene = o.startScene;
            setup.seed = o.seed;
            input.startRecording(setup);
        }
        vcplay::SceneWatch watch;
        stage::RenderTarget screen;
        screen.resize(int(o.screen.width), int(o.screen.height));
        stage::Director* director = stage::Director::getInstance();
        director->setScreenTarget(&screen);

        auto watchScenes = [&] {
            sources.flushPolled();
            for (const vcplay::SceneChange& c : watch.poll()) {
                const bool entered = c.kind == vcplay::SceneChange::Kind::Entered;
                sources.write(entered ? "scene_entered" : "entry_finished", {{"scene", c.scene}});
                if (entered) std::printf("%9.3f s  %s\n", director->getTotalTime(), c.scene.c_str());
            }
        };

        if (!session.launch(error)) return failWith(error);
        watchScenes();
        if (!o.startScene.empty() && !session.startAt(o.startScene, error)) return failWith(error);
        watchScenes();

        const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 30;
        Uint64 deadline = SDL_GetPerformanceCounter();
        bool running = true;
        while (running) {
            SDL_Event e;
            while (running && SDL_PollEvent(&e)) running = handle(e, input);
            if (!running) break;
            watchScenes();  // a touch may have changed the scene at once
            session.frame();  // draws into `screen` at its end
            watchScenes();
            stage::Log::clear();
            window.present(screen);
            if (o.frames && director->getFrameCount() >= o.frames) break;
            // 30 frames per second of wall time; a slow frame is not made up for.
            deadline += ticksPerFrame;
            const Uint64 nowTicks = SDL_GetPerformanceCounter();
            if (nowTicks < deadline)
                SDL_Delay(Uint32((deadline - nowTicks) * 1000 / SDL_GetPerformanceFrequency()));
            else
                deadline = nowTicks;
        }

        if (!o.screenshot.empty()) {
            screen.resolve();
            if (!vcplay::writePng(screen.width, screen.height, screen.pixels, o.screenshot, error)) {
                std::fprintf(stderr, "velvetcrest-desktop: %s\n", error.c_str());
                status = 1;
            } else {
                sources.write("capture", {{"what", std::string("screenshot")}, {"file", o.screenshot}});
            }
        }
        director->setScreenTarget(nullptr);
        if (input.isRecording()) {
            std::ofstream out(o.recordScript, std::ios::binary | std::ios::trunc);
            out << vcplay::serializeInputScript(input.recording());
            if (!out) {
                std::fprintf(stderr, "velvetcrest-desktop: cannot write the script %s\n", o.recordScript.c_str());
                status = 1;
            } else {
                std::printf("recorded %zu input events to %s\n", input.recording().events.size(),
                            o.recordScript.c_str());
            }
        }
        writer.flush();
    }
    return status;
}

}  // namespace vcdesktop
