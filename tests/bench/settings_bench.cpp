// The settings store: what the frame that changed a value pays to save it,
// writing on the spot (fsync included) against handing it to the worker.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

using namespace stage;

namespace {

// A store in a fresh folder with the values the game keeps.
struct Store {
    std::string folder;
    Store() {
        char pattern[] = "/tmp/vc-bench-settings-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        Log::setQuiet(true);
        FileUtils::getInstance()->setWritablePath(folder);
        Settings* s = Settings::getInstance();
        for (int i = 0; i < 30; ++i) s->setIntegerForKey("value" + std::to_string(i), i);
        s->setStringForKey("rulesMetaResponce", std::string(400, 'x'));
        s->flush();
    }
    ~Store() {
        Settings::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_SettingsFlushOnTheSpot(benchmark::State& state) {
    Store store;
    Settings* s = Settings::getInstance();
    int level = 0;
    for (auto _ : state) {
        s->setIntegerForKey("cLevel", ++level);
        if (!s->flush()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_SettingsFlushOnTheSpot)->Unit(benchmark::kMicrosecond);

// The frame's share only; the worker writes meanwhile (and drops contents a
// newer one has replaced before it got to them).
void BM_SettingsFlushInBackground(benchmark::State& state) {
    Store store;
    Settings* s = Settings::getInstance();
    int level = 0;
    for (auto _ : state) {
        s->setIntegerForKey("cLevel", ++level);
        s->flushInBackground();
    }
    if (!s->flush()) state.SkipWithError("write failed");  // after the timed loop
}
BENCHMARK(BM_SettingsFlushInBackground)->Unit(benchmark::kMicrosecond);

}  // namespace
