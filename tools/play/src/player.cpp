#include "player.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/SceneCatalog.h"
#include "autoplay/AutoplayRegistry.h"
#include "autoplay_driver.h"
#include "frame_timings.h"
#include "game_run.h"
#include "input_script.h"
#include "monkey.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/ActivityTable.h"
#include "sound_check_backend.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/platform/quit_request.h"

namespace vcplay {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int failWith(const std::string& message) {
    std::fprintf(stderr, "velvetcrest-play: %s\n", message.c_str());
    return 1;
}

constexpr const char* kFinalPhotoScene = "GamePlaySceneSnapShot";

// When a file was last written; none when there is no such file.
std::optional<std::filesystem::file_time_type> writtenAt(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return time;
}

bool everyActivityBuilt() {
    for (int index = 0; index < activity::kActivityCount; ++index)
        if (!isActivityAvailable(index)) return false;
    return true;
}

std::string joinPath(const std::string& dir, const std::string& file) {
    if (dir.empty() || dir == ".") return file;
    return dir.back() == '/' ? dir + file : dir + "/" + file;
}

void printSummary(const SceneWatch& watch, const FrameTimings& timings, const stage::RenderTarget& screen,
                  double wallTime) {
    const stage::Director* director = stage::Director::getInstance();
    const double gameTime = director->getTotalTime();
    std::printf("\nscenes reached (%zu):", watch.history().size());
    for (const std::string& s : watch.history()) std::printf(" %s", s.c_str());
    std::printf("\ngame time %.2f s (%" PRIu64 " frames), wall time %.2f s", gameTime, director->getFrameCount(),
                wallTime);
    if (wallTime > 0) std::printf(" (%.1fx real time)", gameTime / wallTime);
    // Frames redraw only what changed since the frame drawn before them.
    if (const stage::RedrawStats& r = screen.redrawStats(); r.frames) {
        const double screens = double(r.pixels) / (double(screen.width) * screen.height);
        std::printf("\nframes drawn %" PRIu64 ": %" PRIu64 " redrew nothing, %" PRIu64
                    " redrew the whole screen; %.1f%% of the screen redrawn on average",
                    r.frames, r.unchanged, r.whole, 100 * screens / double(r.frames));
    }
    std::printf(
        "\n\nper-frame cost by scene    update median / p95 / worst    render median / p95 / worst    render "
        "total\n");
    const auto costs = [](const CostStats& c) {
        return formatDuration(c.quantile(0.5)) + " / " + formatDuration(c.quantile(0.95)) + " / " +
               formatDuration(c.worst);
    };
    for (const SceneCost& s : timings.scenes())
        std::printf("  %-24s %30s    %30s    %s\n", s.scene.c_str(), costs(s.update).c_str(),
                    s.render.count ? costs(s.render).c_str() : "(not drawn)",
                    s.render.count ? formatDuration(s.render.total).c_str() : "");
    if (const SceneCost* u = timings.worstUpdate())
        std::printf("worst update: %s in %s\n", formatDuration(u->update.worst).c_str(), u->scene.c_str());
    if (const SceneCost* r = timings.worstRender())
        std::printf("worst render: %s in %s\n", formatDuration(r->render.worst).c_str(), r->scene.c_str());
    // A scene is made (and its pictures start decoding) in one frame; its fade takes the next 0.5 s.
    std::printf("\nscene changes, worst frame    that made the scene        of its fade\n");
    for (const SceneCost& s : timings.scenes())
        if (s.build.count)
            std::printf("  %-24s %18s    %18s\n", s.scene.c_str(), formatDuration(s.build.worst).c_str(),
                        s.arrival.count ? formatDuration(s.arrival.worst).c_str() : "-");
}

// The play on an opened run, from the launch to the summary.
class PlayRun {
public:
    PlayRun(const PlayOptions& o, const std::optional<InputScript>& script, GameRun& run)
        : o_(o), script_(script), run_(run), autoplay_(o.sceneTimeout), shots_(o.screenshotTimes) {
        std::sort(shots_.begin(), shots_.end());
    }

    // Launches the game and plays until the run is over; the exit status.
    int play() {
        const Clock::time_point wallStart = Clock::now();
        std::string error;
        if (!run_.session().launch(error)) return failWith(error);
        watchScenes(false);
        if (!o_.startScene.empty() && !run_.session().startAt(o_.startScene, error)) return failWith(error);
        watchScenes(false);

        // The game writes its photo into its writable folder; only one written in this run counts.
        const std::string gamePhoto = run_.session().writableDir() + ActivityScene::kPhotoFile;
        const auto photoBefore = writtenAt(gamePhoto);

        while (!stopped()) runFrame();

        const auto photoAfter = writtenAt(gamePhoto);
        const bool photoTaken = photoAfter && photoAfter != photoBefore;
        if (!o_.photoPath.empty() && photoTaken) {
            std::string why;
            if (!run_.keep(gamePhoto, o_.photoPath, "photo", why)) fault(why);
        }
        if (!o_.untilScene.empty() && !untilReached_) fault(o_.untilScene + " was not reached");
        // The whole game autoplayed: once every activity is built it ends at the
        // final photo, which the game took from the game-end panel.
        const bool wholeGame = !script_ && o_.startScene.empty() && o_.untilScene.empty() && o_.maxSeconds <= 0;
        if (wholeGame && quitReason().empty()) {
            if (!finalPhotoReached_ && everyActivityBuilt()) fault(std::string(kFinalPhotoScene) + " was not reached");
            if (finalPhotoReached_ && !photoTaken) fault("the final photo came in, but the game wrote no photo");
        }
        if (!run_.finish(stopReason_, error)) fault(error);

        if (!o_.quiet) {
            printSummary(run_.scenes(), timings_, run_.screen().target(), secondsSince(wallStart));
            if (!o_.photoPath.empty() && fault_.empty())
                std::printf("photo: %s\n", photoTaken ? o_.photoPath.c_str() : "none, the game took no photo");
        }
        std::fflush(stdout);
        if (!fault_.empty()) {
            std::fprintf(stderr, "velvetcrest-play: failed: %s (%s)\n", fault_.c_str(), stopReason_.c_str());
            return 1;
        }
        std::printf("stopped: %s\n", stopReason_.c_str());
        return stage::QuitRequest::requested() ? stage::QuitRequest::status() : 0;
    }

private:
    bool stopped() const { return !stopReason_.empty(); }
    void fault(const std::string& what) {
        if (fault_.empty()) fault_ = what;
    }

    // Input (script or autoplayers), one frame, drawing, scene changes, screenshots, stop conditions.
    void runFrame() {
        stage::Director* director = stage::Director::getInstance();
        frameStart_ = Clock::now();
        if (script_) {
            const std::uint64_t frame = director->getFrameCount();
            for (; nextEvent_ < script_->events.size() && script_->events[nextEvent_].frame <= frame; ++nextEvent_)
                run_.input().deliver(script_->events[nextEvent_]);
        } else {
            autoplay_.step(run_.input());
            if (autoplay_.finished()) {
                stopReason_ = autoplay_.stopReason();
                if (autoplay_.failed()) fault(autoplay_.stopReason());
                return;
            }
        }
        watchScenes(false);  // a touch may have changed the scene at once

        const Clock::time_point t0 = Clock::now();
        run_.frame();
        lastUpdate_ = secondsSince(t0);
        timings_.addUpdate(lastUpdate_);
        if (fading_) fadeWorst_ = std::max(fadeWorst_, lastUpdate_);

        // "Yes" in the exit dialog: the run ends here, as the app would.
        if (const std::string quit = quitReason(); !quit.empty()) {
            stopReason_ = quit;
            return;
        }

        const double now = director->getTotalTime();
        auto shotDue = [&] { return nextShot_ < shots_.size() && now + 1e-9 >= shots_[nextShot_]; };
        bool drawn = false;
        if (o_.renderAll || shotDue()) {
            draw(true);
            drawn = true;
        }
        watchScenes(drawn);
        for (; shotDue(); ++nextShot_) {
            char name[64];
            std::snprintf(name, sizeof name, "shot-%.3fs.png", shots_[nextShot_]);
            capture(joinPath(o_.screenshotDir, name), "time");
        }

        // A replay lasts as long as the recorded run, or ends a little after its
        // last event; a play time given on the command line wins. A scene that
        // outlasts the scene timeout ends it as a fault, as it ends autoplay.
        if (script_ && now - sceneSince_ > o_.sceneTimeout) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.0f", o_.sceneTimeout);
            stopReason_ = "stuck: " + sceneName_ + " still runs after " + seconds + " s";
            fault(stopReason_);
        } else if (script_ && o_.maxSeconds <= 0 && nextEvent_ >= script_->events.size() && replayOver())
            stopReason_ = "the script has been replayed";
        else if (script_ && nextEvent_ >= script_->events.size() && run_.input().isInBackground())
            stopReason_ = "the script ends in the background";  // no frame would run again
        else if (untilReached_)
            stopReason_ = o_.untilScene + " has come in";
        else if (o_.maxSeconds > 0 && now + 1e-9 >= o_.maxSeconds)
            stopReason_ = "the time given has run out";
        // Nothing after a failed asset is worth playing: a scene may wait for good on a picture it lacks.
        if (o_.strict && run_.assetWarnings().count() > 0) stopReason_ = "an asset failed to load (--strict)";
    }

    bool replayOver() const {
        const double frames = double(stage::Director::getInstance()->getFrameCount());
        if (script_->endFrame) return frames >= double(*script_->endFrame);
        return frames >= double(script_->lastFrame()) + o_.replayTail / GameSession::kFrame - 1e-6;
    }

    void watchScenes(bool drawn) {
        for (const SceneChange& c : run_.pollScenes()) {
            if (c.kind == SceneChange::Kind::Entered) {
                if (frameStart_) timings_.addBuild(c.scene, secondsSince(*frameStart_));
                fading_ = frameStart_.has_value();
                fadeWorst_ = 0;
                timings_.enterScene(c.scene);
                sceneName_ = c.scene;
                sceneSince_ = stage::Director::getInstance()->getTotalTime();
                continue;
            }
            if (fading_) timings_.addArrival(c.scene, fadeWorst_);
            fading_ = false;
            if (o_.screenshotEachScene) {
                if (!drawn) draw(false);
                drawn = true;
                char name[160];
                std::snprintf(name, sizeof name, "scene-%02zu-%s.png", run_.scenes().history().size(), c.scene.c_str());
                capture(joinPath(o_.screenshotDir, name), "scene");
            }
            if (!o_.untilScene.empty() && c.scene == o_.untilScene) untilReached_ = true;
            if (c.scene == kFinalPhotoScene) finalPhotoReached_ = true;
        }
    }

    void draw(bool timed) {
        const Clock::time_point t0 = Clock::now();
        run_.screen().render();
        if (timed) timings_.addRender(secondsSince(t0));
        run_.screen().check();
        const std::string& difference = run_.screen().changedAreaDifference();
        if (difference.empty() || !fault_.empty()) return;
        fault("changed-area check, " + sceneName_ + ", " + difference);
        stopReason_ = "a frame redrawn in part differs from a whole redraw (--check-changed-area)";
    }

    void capture(const std::string& path, const char* what) {
        std::string why;
        if (!run_.capture(path, what, why)) fault(why);
    }

    const PlayOptions& o_;
    const std::optional<InputScript>& script_;
    GameRun& run_;
    FrameTimings timings_;
    std::optional<Clock::time_point> frameStart_;  // of the frame being played; none before the first
    double lastUpdate_ = 0;                        // seconds
    bool fading_ = false;                          // a scene made in a frame played is fading in
    double fadeWorst_ = 0;                         // its fade's worst update so far
    AutoplayDriver autoplay_;
    std::vector<double> shots_;
    std::size_t nextEvent_ = 0, nextShot_ = 0;
    bool untilReached_ = false;
    bool finalPhotoReached_ = false;
    std::string sceneName_ = "the first scene";  // the scene that came in last, since sceneSince_
    double sceneSince_ = 0;
    std::string stopReason_, fault_;
};

}  // namespace

int listScenes() {
    std::printf("scenes (* = has an autoplayer):\n");
    for (const std::string& name : sceneNames()) std::printf("  %s%s\n", name.c_str(), hasAutoplayer(name) ? " *" : "");
    return 0;
}

int runPlayer(const PlayOptions& given) {
    if (given.listScenes) return listScenes();
    if (given.monkeyEvents) return runMonkey(given);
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
        if (!o.adCloseDelayGiven && script->adCloseDelay) o.adCloseDelay = *script->adCloseDelay;
        if (!o.bannerDelayGiven && script->bannerDelay) o.bannerDelay = *script->bannerDelay;
        if (script->grownUpGate) o.grownUpGate = true;
    }

    // Silent, but every sound played is read as the desktop's mixer would.
    stage::AudioEngine::getInstance()->setBackend(makeSoundCheckBackend());
    GameRun run;
    if (!run.open(o, o.quiet, error)) return failWith(error);
    if (o.checkChangedArea) run.screen().checkChangedArea();
    return PlayRun(o, script, run).play();
}

}  // namespace vcplay
