// The cost of the real play-through's frames: the game autoplayed from launch
// through every activity built, as the headless player plays it, with the
// screen drawn after every frame: whole, and redrawing only what changed.
// Prints per scene the median, 95th percentile and worst of the update (one
// director frame, scene builds included) and of the render.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "autoplay_driver.h"
#include "frame_timings.h"
#include "game_run.h"
#include "stage/platform/log.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void printTable(const char* title, const vcplay::FrameTimings& timings) {
    std::printf("\n%s\n  %-26s %7s   %-30s %s\n", title, "scene", "frames", "update median / p95 / worst",
                "render median / p95 / worst");
    const auto costs = [](const vcplay::CostStats& c) {
        return vcplay::formatDuration(c.quantile(0.5)) + " / " + vcplay::formatDuration(c.quantile(0.95)) + " / " +
               vcplay::formatDuration(c.worst);
    };
    for (const vcplay::SceneCost& s : timings.scenes())
        std::printf("  %-26s %7llu   %-30s %s\n", s.scene.c_str(), static_cast<unsigned long long>(s.update.count),
                    costs(s.update).c_str(), costs(s.render).c_str());
    std::fflush(stdout);
}

// One play-through, drawing every frame (whole unless `changesOnly`); false
// with `error` set when it could not run.
bool playThrough(bool changesOnly, vcplay::FrameTimings& timings, double& gameSeconds, std::string& error) {
    stage::Log::setQuiet(true);
    vcplay::RunOptions options;
    vcplay::GameRun run;
    if (!run.open(options, true, error)) return false;
    run.screen().target().redrawsChangesOnly = changesOnly;
    if (!run.session().launch(error)) return false;
    vcplay::AutoplayDriver autoplay(600);
    const auto poll = [&] {
        for (const vcplay::SceneChange& c : run.pollScenes())
            if (c.kind == vcplay::SceneChange::Kind::Entered) timings.enterScene(c.scene);
    };
    poll();
    int frames = 0;
    for (;;) {
        autoplay.step(run.input());
        if (autoplay.finished()) break;
        poll();
        const Clock::time_point t0 = Clock::now();
        run.frame();
        timings.addUpdate(since(t0));
        ++frames;
        if (!vcplay::quitReason().empty()) break;
        const Clock::time_point t1 = Clock::now();
        run.screen().render();
        timings.addRender(since(t1));
        poll();
    }
    gameSeconds = frames * vcplay::GameSession::kFrame;
    if (autoplay.failed()) error = autoplay.stopReason();
    return error.empty();
}

void BM_PlayThroughDrawnEveryFrame(benchmark::State& state, bool changesOnly) {
    for (auto _ : state) {
        vcplay::FrameTimings timings;
        double gameSeconds = 0;
        std::string error;
        const Clock::time_point t0 = Clock::now();
        if (!playThrough(changesOnly, timings, gameSeconds, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double wall = since(t0);
        state.SetIterationTime(wall);
        state.counters["x_real_time"] = gameSeconds / wall;
        printTable(changesOnly ? "the play-through, every frame redrawing what changed"
                               : "the play-through drawn whole every frame",
                   timings);
    }
}
BENCHMARK_CAPTURE(BM_PlayThroughDrawnEveryFrame, whole, false)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PlayThroughDrawnEveryFrame, changed_areas, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
