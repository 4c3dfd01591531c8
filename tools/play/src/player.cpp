#include "player.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/SceneCatalog.h"
#include "autoplay/AutoplayRegistry.h"
#include "autoplay_driver.h"
#include "frame_timings.h"
#include "game_session.h"
#include "input_delivery.h"
#include "input_script.h"
#include "scene_watch.h"
#include "screen.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "trace_sources.h"
#include "trace_writer.h"

namespace vcplay {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int failWith(const std::string& message) {
    std::fprintf(stderr, "velvetcrest-play: %s\n", message.c_str());
    return 1;
}

int listScenes() {
    std::printf("scenes (* = has an autoplayer):\n");
    for (const std::string& name : sceneNames()) std::printf("  %s%s\n", name.c_str(), hasAutoplayer(name) ? " *" : "");
    return 0;
}

std::string joinPath(const std::string& dir, const std::string& file) {
    if (dir.empty() || dir == ".") return file;
    return dir.back() == '/' ? dir + file : dir + "/" + file;
}

void printSummary(const SceneWatch& watch, const FrameTimings& timings, double gameTime, std::uint64_t frames,
                  double wallTime) {
    std::printf("\nscenes reached (%zu):", watch.history().size());
    for (const std::string& s : watch.history()) std::printf(" %s", s.c_str());
    std::printf("\ngame time %.2f s (%" PRIu64 " frames), wall time %.2f s", gameTime, frames, wallTime);
    if (wallTime > 0) std::printf(" (%.1fx real time)", gameTime / wallTime);
    std::printf("\n\nper-frame cost by scene      update mean / worst       render mean / worst\n");
    for (const SceneCost& s : timings.scenes()) {
        std::printf("  %-26s %10s / %-10s", s.scene.c_str(), formatDuration(s.update.mean()).c_str(),
                    formatDuration(s.update.worst).c_str());
        if (s.render.count)
            std::printf("  %10s / %s\n", formatDuration(s.render.mean()).c_str(), formatDuration(s.render.worst).c_str());
        else
            std::printf("  (not drawn)\n");
    }
    if (const SceneCost* u = timings.worstUpdate())
        std::printf("worst update: %s in %s\n", formatDuration(u->update.worst).c_str(), u->scene.c_str());
    if (const SceneCost* r = timings.worstRender())
        std::printf("worst render: %s in %s\n", formatDuration(r->render.worst).c_str(), r->scene.c_str());
}

}  // namespace

int runPlayer(const PlayOptions& given) {
    if (given.listScenes) return listScenes();
    PlayOptions o = given;
    std::string error;

    std::optional<InputScript> script;
    if (!o.replayScript.empty()) {
        script = loadInputScript(o.replayScript, error);
        if (!script) return failWith(error);
        if (script->frameRate != 30)
            return failWith(o.replayScript + ": frameRate " + std::to_string(script->frameRate) +
                            " is not the game's 30 frames per second");
        // The script says how its run started; the command line may override it.
        if (!o.screenGiven && script->screen) o.screen = *script->screen;
        if (o.startScene.empty() && script->startScene) o.startScene = *script->startScene;
        if (!o.seed && script->seed) o.seed = script->seed;
    }

    TraceWriter writer;
    if (!o.tracePath.empty() && !writer.open(o.tracePath, error)) return failWith(error);

    GameSession session;
    SessionOptions so;
    so.packDir = o.packDir;
    so.writableDir = o.writableDir;
    so.screen = o.screen;
    so.seed = o.seed;
    so.gameLog = o.gameLog;
    if (!session.prepare(so, error)) return failWith(error);
    writer.addPathAlias(session.writableDir(), "<writable>/");
    writer.addPathAlias(session.packDir(), "<pack>/");

    const Clock::time_point wallStart = Clock::now();
    int status = 0;
    std::string stopReason;
    {
        TraceSources sources(writer, !o.quiet);
        InputDelivery input(&sources);
        if (!o.recordScript.empty()) {
            InputScript setup;
            setup.screen = o.screen;
            if (!o.startScene.empty()) setup.startScene = o.startScene;
            setup.seed = o.seed;
            input.startRecording(setup);
        }
        SceneWatch watch;
        FrameTimings timings;
        Screen screen(o.screen);
        AutoplayDriver autoplay(o.sceneTimeout);
        std::vector<double> shots = o.screenshotTimes;
        std::sort(shots.begin(), shots.end());
        std::size_t nextShot = 0, nextEvent = 0;
        bool untilReached = false;
        stage::Director* director = stage::Director::getInstance();

        auto capture = [&](const std::string& path, const char* what) {
            std::string why;
            if (!screen.write(path, why)) {
                std::fprintf(stderr, "velvetcrest-play: %s\n", why.c_str());
                status = 1;
                return;
            }
            sources.write("capture", {{"what", std::string(what)}, {"file", path}});
        };
        auto watchScenes = [&](bool drawn) {
            sources.flushPolled();
            for (const SceneChange& c : watch.poll()) {
                if (c.kind == SceneChange::Kind::Entered) {
                    sources.write("scene_entered", {{"scene", c.scene}});
                    timings.enterScene(c.scene);
                    if (!o.quiet)
                        std::printf("%9.3f s  frame %6" PRIu64 "  %s\n", director->getTotalTime(),
                                    director->getFrameCount(), c.scene.c_str());
                } else {
                    sources.write("entry_finished", {{"scene", c.scene}});
                    if (o.screenshotEachScene) {
                        if (!drawn) screen.render();
                        char name[160];
                        std::snprintf(name, sizeof name, "scene-%02zu-%s.png", watch.history().size(), c.scene.c_str());
                        capture(joinPath(o.screenshotDir, name), "scene");
                    }
                    if (!o.untilScene.empty() && c.scene == o.untilScene) untilReached = true;
                }
            }
        };

        if (!session.launch(error)) return failWith(error);
        watchScenes(false);
        if (!o.startScene.empty() && !session.startAt(o.startScene, error)) return failWith(error);
        watchScenes(false);

        for (;;) {
            const std::uint64_t frame = director->getFrameCount();
            if (script) {
                for (; nextEvent < script->events.size() && script->events[nextEvent].frame <= frame; ++nextEvent)
                    input.deliver(script->events[nextEvent]);
            } else {
                autoplay.step(input);
                if (autoplay.finished()) {
                    stopReason = autoplay.stopReason();
                    if (autoplay.failed()) status = 1;
                    break;
                }
            }
            watchScenes(false);  // a touch may have changed the scene at once

            Clock::time_point t0 = Clock::now();
            session.frame();
            timings.addUpdate(secondsSince(t0));

            const double now = director->getTotalTime();
            const bool shotDue = nextShot < shots.size() && now + 1e-9 >= shots[nextShot];
            bool drawn = false;
            if (o.render || shotDue) {
                Clock::time_point t1 = Clock::now();
                screen.render();
                timings.addRender(secondsSince(t1));
                drawn = true;
            }
            watchScenes(drawn);
            for (; nextShot < shots.size() && now + 1e-9 >= shots[nextShot]; ++nextShot) {
                char name[64];
                std::snprintf(name, sizeof name, "shot-%.3fs.png", shots[nextShot]);
                capture(joinPath(o.screenshotDir, name), "time");
            }
            stage::Log::clear();  // the engine keeps lines for tests; the trace has them

            // A replay ends a little after its last event, unless a play time was given.
            if (script && o.maxSeconds <= 0 && nextEvent >= script->events.size() &&
                double(director->getFrameCount()) >= double(script->lastFrame()) + o.replayTail / GameSession::kFrame - 1e-6) {
                stopReason = "the script has been replayed";
                break;
            }
            if (untilReached) {
                stopReason = o.untilScene + " has come in";
                break;
            }
            if (o.maxSeconds > 0 && now + 1e-9 >= o.maxSeconds) {
                stopReason = "the time given has run out";
                break;
            }
        }

        if (!o.photoPath.empty()) {
            screen.render();  // the screen as the last frame left it
            capture(o.photoPath, "photo");
        }
        if (!o.untilScene.empty() && !untilReached) {
            stopReason += "; " + o.untilScene + " was not reached";
            status = 1;
        }
        sources.write("end", {{"reason", stopReason}});
        writer.flush();

        if (input.isRecording()) {
            std::ofstream out(o.recordScript, std::ios::binary | std::ios::trunc);
            out << serializeInputScript(input.recording());
            if (!out) {
                std::fprintf(stderr, "velvetcrest-play: cannot write the script %s\n", o.recordScript.c_str());
                status = 1;
            }
        }

        if (!o.quiet) {
            printSummary(watch, timings, director->getTotalTime(), director->getFrameCount(), secondsSince(wallStart));
            if (!o.photoPath.empty() && status == 0) std::printf("photo: %s\n", o.photoPath.c_str());
        }
        std::fflush(stdout);
        std::fprintf(status ? stderr : stdout, "%s: %s\n", status ? "velvetcrest-play: failed" : "stopped",
                     stopReason.c_str());
    }
    return status;
}

}  // namespace vcplay
