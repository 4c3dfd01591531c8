// Loading a 2,000-node scene file into a node tree (the budget is 5 ms), and
// the JSON parsers it could be built on: jansson alone, and simdjson walking
// every value the way the scene reader does.
#include <benchmark/benchmark.h>
#include <jansson.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#if defined(STAGE_BENCH_SIMDJSON) || __has_include(<simdjson.h>)
#include <simdjson.h>
#define HAVE_SIMDJSON 1
#endif

#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/timeline/scene_file.h"

using namespace stage;

namespace {

constexpr int kGroups = 100, kPerGroup = 19;  // 1 root + 100 groups + 1,900 sprites = 2,001 nodes

// A file as an asset writer would write it: groups of sprites, a few pictures
// used many times, and a timeline with tracks on some of the sprites.
std::string bigSceneText() {
    // The fixed seed gives the same text on each run of one build, so timings from different runs
    // are over the same bytes.
    std::mt19937 rng(7);
    auto coord = [&](int max) { return std::to_string(int(rng() % unsigned(max))); };
    std::string s =
        "{\n  \"frameRate\": 60,\n  \"root\": {\n    \"name\": \"big\",\n    \"size\": [640, 960],\n    \"children\": "
        "[\n";
    for (int g = 0; g < kGroups; ++g) {
        s += "      {\n        \"name\": \"group_" + std::to_string(g) + "\",\n        \"position\": [" + coord(640) +
             ", " + coord(960) + "],\n        \"z\": " + std::to_string(g % 3) + ",\n        \"children\": [\n";
        for (int i = 0; i < kPerGroup; ++i) {
            // Item names repeat in each group, so a sprite is only unique together with its
            // group's name. The % 4 must match the four pictures Fixture writes: item 5 uses
            // pic_1.png, and a larger modulus would name files that do not exist.
            s += "          { \"name\": \"item_" + std::to_string(i) + "\", \"picture\": \"pic_" +
                 std::to_string(i % 4) + ".png\", \"position\": [" + coord(200) + ", " + coord(200) +
                 "], \"scale\": 0.8, \"rotation\": " + coord(360) +
                 ", \"opacity\": 230, \"z\": " + std::to_string(i % 5) + " }";
            // JSON allows no comma after the last element, so item 18, where i + 1 is 19, gets
            // only the line break.
            s += i + 1 < kPerGroup ? ",\n" : "\n";
        }
        s += "        ]\n      }";
        s += g + 1 < kGroups ? ",\n" : "\n";
    }
    s += "    ]\n  },\n  \"animations\": { \"inComing\": [0, 60], \"stay\": [61, 120] },\n  \"tracks\": {\n";
    for (int g = 0; g < kGroups; ++g) {
        // One sprite per group gets tracks, found by a path such as "group_7/item_0". The position
        // and opacity keys lie in the "inComing" range, 0 to 60, and the scale keys in "stay", 61
        // to 120.
        s += "    \"group_" + std::to_string(g) +
             "/item_0\": {\n      \"position\": [[0, [0, -200], \"cubicOut\"], [60, [0, 0]]],\n"
             "      \"opacity\": [[0, 0], [30, 255]],\n      \"scale\": [[61, 1], [90, 1.1], [120, 1]]\n    }";
        s += g + 1 < kGroups ? ",\n" : "\n";
    }
    s += "  }\n}\n";
    return s;
}

void writePng(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 8, 8, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row is 8 pixels of 4 bytes, 32 bytes all set to 200; the loop writes it eight times.
    std::vector<std::uint8_t> row(8 * 4, 200);
    for (int y = 0; y < 8; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// The file and its pictures in a folder that is the resource root.
struct Fixture {
    std::string dir, text;
    Fixture() {
        Log::setQuiet(true);
        // The slash at the end is needed because the file names are appended to dir as plain text.
        dir = (std::filesystem::temp_directory_path() / "vc-scene-bench").string() + "/";
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 4; ++i) writePng(dir + "pic_" + std::to_string(i) + ".png");
        text = bigSceneText();
        std::FILE* f = std::fopen((dir + "big.csb").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        FileUtils::getInstance()->setResourceRoot(dir);
    }
};

Fixture& fixture() {
    // Built at the first call and shared after that; the benchmarks call it ahead of their timed
    // loops, so writing the files is not measured.
    static Fixture f;
    return f;
}

void report(benchmark::State& state) { state.counters["file_kB"] = double(fixture().text.size()) / 1024; }

// What a game scene's creation does on a file seen for the first time: read, parse, build.
void BM_LoadSceneFile_FirstTime(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        Node* n = SceneFile::createNodeFromText(text, "big.csb");
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        if (!n || n->getChildrenCount() != kGroups) state.SkipWithError("the file did not load");
        // The finished tree is released while the clock is stopped, so its teardown is not timed
        // and trees do not pile up from one iteration to the next.
        AutoreleasePool::drain();
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_LoadSceneFile_FirstTime)->Unit(benchmark::kMillisecond);

// Later loads of the same file build from the cached parse.
void BM_LoadSceneFile_Cached(benchmark::State& state) {
    // Called for its side effects: the file must be on disk and the resource root set before
    // createNode can find "big.csb" by name.
    fixture();
    SceneFile::clearCache();
    // This untimed load fills the cache that was just emptied, so the loop does not pay for the
    // first parse.
    benchmark::DoNotOptimize(SceneFile::createNode("big.csb"));
    for (auto _ : state) {
        Node* n = SceneFile::createNode("big.csb");
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        AutoreleasePool::drain();
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_LoadSceneFile_Cached)->Unit(benchmark::kMillisecond);

void BM_NewTimeline_Cached(benchmark::State& state) {
    fixture();
    benchmark::DoNotOptimize(SceneFile::createTimeline("big.csb"));
    for (auto _ : state) {
        Timeline* t = SceneFile::createTimeline("big.csb");
        benchmark::DoNotOptimize(t);
        state.PauseTiming();
        AutoreleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewTimeline_Cached)->Unit(benchmark::kMicrosecond);

// The parsers alone, on the same text.
void BM_Parse_Jansson(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        json_error_t e;
        json_t* root = json_loadb(text.data(), text.size(), 0, &e);
        benchmark::DoNotOptimize(root);
        // Freeing the tree counts in jansson's time, since each load allocates a new one.
        // json_decref accepts null, so a failed parse does not crash here.
        json_decref(root);
    }
    report(state);
}
BENCHMARK(BM_Parse_Jansson)->Unit(benchmark::kMillisecond);

#ifdef HAVE_SIMDJSON
namespace od = simdjson::ondemand;

// Walks depth first and returns how many values it met, v included: {"a": [1, 2]} gives 4, for the
// object, the array and two numbers. On-demand values are read forward through the text, so each
// one must be consumed as the loop reaches it and not kept for later.
std::size_t visit(od::value v) {
    od::json_type t;
    // get() returns an error code, and nonzero means failure; a value whose type cannot be read
    // adds nothing to the count.
    if (v.type().get(t)) return 0;
    std::size_t n = 1;
    switch (t) {
        case od::json_type::object:
            for (auto field : v.get_object()) {
                std::string_view k;
                if (field.unescaped_key().get(k)) return n;
                n += visit(field.value());
            }
            break;
        case od::json_type::array:
            for (auto element : v.get_array()) n += visit(element.value());
            break;
        case od::json_type::number:
            // Reading the number is what makes the on-demand parser convert it; whole numbers are
            // read as doubles too.
            benchmark::DoNotOptimize(v.get_double().value_unsafe());
            break;
        case od::json_type::string:
            benchmark::DoNotOptimize(v.get_string().value_unsafe());
            break;
        default:
            break;
    }
    return n;
}

// The on-demand parser visiting every value (it validates what it visits).
void BM_Parse_SimdjsonOnDemandFullWalk(benchmark::State& state) {
    // The copy with the spare bytes simdjson needs behind the text is made once, outside the
    // timing. The parser is reused as well, so its buffers are not allocated anew for each
    // iteration.
    simdjson::padded_string padded(fixture().text);
    od::parser parser;
    for (auto _ : state) {
        od::document doc = parser.iterate(padded);
        benchmark::DoNotOptimize(visit(doc.get_value()));
    }
    report(state);
}
BENCHMARK(BM_Parse_SimdjsonOnDemandFullWalk)->Unit(benchmark::kMillisecond);

void BM_Parse_SimdjsonDom(benchmark::State& state) {
    simdjson::padded_string padded(fixture().text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        // The element points into memory the parser owns and is valid only until the next parse,
        // so there is nothing to free here, unlike with jansson.
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
    }
    report(state);
}
BENCHMARK(BM_Parse_SimdjsonDom)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
