// End-to-end: what velvetcrest-play says and returns when a run cannot be done,
// and what it writes into the working folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "pack_locator.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the player in `dir` with `args`.
RunResult play(const std::string& dir, const std::string& args) {
    const std::string out = dir + "/../stdout.txt", err = dir + "/../stderr.txt";
    std::string cmd = "cd '" + dir + "' && " + VC_PLAY_EXE + " " + args + " > '" + out + "' 2> '" + err + "'";
    int rc = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// An empty working folder for the player, inside a folder of its own.
class PlayCommandLine : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(work); }
    vcplay::TemporaryFolder tmp;
    const std::string work = tmp.path() + "/work";
};

}  // namespace

TEST_F(PlayCommandLine, RefusesWhatItCannotDoWithAReason) {
    std::ofstream(tmp.path() + "/bad.json") << "{\"events\": [\n  {\"frame\": 1, \"tap\": [1]}\n]}";
    std::ofstream(tmp.path() + "/broken.json") << "{\"events\": [\n  {\"frame\": 1,,}\n]}";
    // Recorded to last 18 hours: the scene timeout still applies.
    std::ofstream(tmp.path() + "/long.json")
        << "{\"endFrame\": 2000000, \"events\": [{\"frame\": 1, \"tap\": [1, 1]}]}";
    struct Case {
        std::string args;
        int status;
        std::string mentions;
    } cases[] = {
        {"--scene NoSuchScene", 1, "no scene called NoSuchScene"},
        {"--pack " + tmp.path() + "/nowhere", 1, "no asset pack in"},
        {"--replay " + tmp.path() + "/missing.json", 1, "cannot read"},
        {"--replay " + tmp.path() + "/bad.json", 1, "event 0: \"tap\" must be [x, y]"},
        {"--replay " + tmp.path() + "/broken.json", 1, "line 2"},
        {"--size 10", 2, "WIDTHxHEIGHT"},
        {"--no-render --scene-timeout 2 --replay " + tmp.path() + "/long.json", 1, "Splash still runs after 2 s"},
        {"--frobnicate", 2, "velvetcrest-play: error: The following argument was not expected: --frobnicate"},
        {"--until-scene NoSuchScene --seconds 2", 1, "NoSuchScene was not reached"},
        {"--seconds 1 --screenshot-at 0.5 --screenshot-dir " + tmp.path() + "/bad.json/shots", 1,
         "cannot make the folder"},
    };
    for (const Case& c : cases) {
        RunResult r = play(work, "--no-photo " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " → " << r.err;
    }
    // None of these left anything behind in the working folder.
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

TEST_F(PlayCommandLine, WritesOnlyWhatItIsAskedForIntoTheWorkingFolder) {
    RunResult r = play(work, "--seconds 3 --photo last.png --trace t.jsonl --screenshot-at 1 --screenshot-each-scene");
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(work)) files.insert(e.path().filename().string());
    EXPECT_TRUE(files.count("t.jsonl"));
    EXPECT_TRUE(files.count("shot-1.000s.png"));
    EXPECT_TRUE(files.count("scene-01-Policy.png"));
    // The game took no photo in 3 s, so there is none to write.
    for (const std::string& f : files)
        EXPECT_TRUE(f == "t.jsonl" || f.rfind("shot-", 0) == 0 || f.rfind("scene-", 0) == 0) << f;
    EXPECT_NE(r.out.find("photo: none, the game took no photo"), std::string::npos) << r.out;
    // The progress line of the first scene and the summary's figures.
    EXPECT_NE(r.out.find("frame      0  Policy"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("game time 3.00 s (90 frames)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("worst update:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("worst render:"), std::string::npos) << r.out;
    // Each picture written is in the trace.
    const std::string trace = readFile(work + "/t.jsonl");
    EXPECT_NE(trace.find("{\"t\":1.000,\"frame\":30,\"event\":\"capture\",\"what\":\"time\""), std::string::npos);
}

TEST_F(PlayCommandLine, PicturesGoIntoFoldersMadeForThem) {
    RunResult r = play(work, "--seconds 1 --screenshot-at 0.5 --screenshot-dir shots/deep");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(work + "/shots/deep/shot-0.500s.png"));
}

TEST_F(PlayCommandLine, WarningsReachStandardErrorAndTheGamesOwnLinesOnlyWithGameLog) {
    const std::string writable = tmp.path() + "/writable";
    std::filesystem::create_directory(writable);
    for (const char* gameLog : {"", " --game-log"}) {
        std::ofstream(writable + "/settings.json") << "{not json";
        RunResult r = play(work, std::string("--no-photo --quiet --seconds 1 --writable ") + writable + gameLog);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("warning: settings: \"" + writable + "/settings.json\" is damaged"), std::string::npos)
            << r.err;
        // The launch step's own diagnostics.
        EXPECT_EQ(r.err.find("main: velvetcrestStart: making the application") != std::string::npos, *gameLog != 0)
            << gameLog << ": " << r.err;
    }
}

TEST_F(PlayCommandLine, TheDefaultPlayGoesFromLaunchThroughTheFlow) {
    // The flow scenes take 15 s; the whole game is `make play`'s job.
    RunResult r = play(work, "--size 320x480 --seconds 20");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("scenes reached"), std::string::npos);
    EXPECT_NE(r.out.find(": Policy Splash MainMenu GamePlaySceneSelection"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stopped: "), std::string::npos) << r.out;
}

// The monkey plays a share of its events in every scene, says what it did,
// and plays the same for the same seed: a failure it reports can be replayed.
TEST_F(PlayCommandLine, TheMonkeyPlaysEverySceneAndRepeatsItselfForTheSameSeed) {
    const RunResult scenes = play(work, "--list-scenes");
    auto report = [](const std::string& out) { return out.substr(0, out.find("wall time")); };
    const RunResult a = play(work, "--monkey 3000 --seed 9"), b = play(work, "--monkey 3000 --seed 9 --no-render"),
                    c = play(work, "--monkey 3000 --seed 10");
    for (const RunResult* r : {&a, &b, &c}) {
        ASSERT_EQ(r->status, 0) << r->err << r->out;
        for (const char* figure : {"events: 3,", "scene changes: ", "longest stretch without effect: ",
                                   "longest refusal of input: ", "stopped: the monkey's events have been played"})
            EXPECT_NE(r->out.find(figure), std::string::npos) << figure << " in\n" << r->out;
    }
    std::istringstream names(scenes.out.substr(scenes.out.find('\n') + 1));
    for (std::string name; names >> name;) {
        if (name == "*") continue;
        EXPECT_NE(a.out.find("\n  " + name + " "), std::string::npos) << name << " not played";
    }
    EXPECT_EQ(report(a.out), report(b.out)) << "drawing changes nothing the game does";
    EXPECT_NE(report(a.out), report(c.out));
    EXPECT_TRUE(std::filesystem::is_empty(work));

    const RunResult missing = play(work, "--monkey 10 --scene NoSuchScene");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no scene called NoSuchScene"), std::string::npos) << missing.err;
}

// Width and height in a PNG's header, big-endian.
std::pair<unsigned, unsigned> pngSize(const std::string& png) {
    auto be32 = [&](std::size_t at) {
        return (unsigned(std::uint8_t(png[at])) << 24) | (unsigned(std::uint8_t(png[at + 1])) << 16) |
               (unsigned(std::uint8_t(png[at + 2])) << 8) | unsigned(std::uint8_t(png[at + 3]));
    };
    return {be32(16), be32(20)};
}

// Crown making ends with the photo the game takes from its game-end panel:
// that file is what --photo writes, at the screen's size, not the last screen.
TEST_F(PlayCommandLine, ThePhotoIsTheOneTheGameTook) {
    RunResult r = play(work,
                       "--scene GamePlaySceneCrownMaking --size 320x480 --no-render --writable game "
                       "--photo out/deep/p.png --trace t.jsonl");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("photo: out/deep/p.png"), std::string::npos) << r.out;
    const std::string photo = readFile(work + "/out/deep/p.png");
    ASSERT_GT(photo.size(), 24u);
    EXPECT_EQ(photo.substr(1, 3), "PNG");
    EXPECT_EQ(pngSize(photo), std::make_pair(320u, 480u));
    EXPECT_EQ(photo, readFile(work + "/game/GalleryImageName.png"));
    EXPECT_NE(readFile(work + "/t.jsonl").find("\"event\":\"capture\",\"what\":\"photo\",\"file\":\"out/deep/p.png\""),
              std::string::npos);

    // A photo of an earlier run in the same folder is not this run's.
    std::filesystem::remove(work + "/out/deep/p.png");
    r = play(work, "--seconds 2 --no-render --writable game --photo out/deep/p.png");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_FALSE(std::filesystem::exists(work + "/out/deep/p.png"));
    EXPECT_NE(r.out.find("photo: none"), std::string::npos) << r.out;
}

// Drawing every frame changes nothing the game does: crown making, its photo
// and the final photo scene give the same trace and photo drawn or not.
TEST_F(PlayCommandLine, DrawingEveryFrameLeavesTheTraceAsItIs) {
    // Each run in a folder of its own: the game's stored settings would differ otherwise.
    const std::string undrawnDir = work + "/undrawn", drawnDir = work + "/drawn";
    std::filesystem::create_directory(undrawnDir);
    std::filesystem::create_directory(drawnDir);
    const std::string args = "--scene GamePlaySceneCrownMaking --size 320x480 --writable game --trace t.jsonl";
    const RunResult undrawn = play(undrawnDir, args), drawn = play(drawnDir, args + " --render-all");
    ASSERT_EQ(undrawn.status, 0) << undrawn.err << undrawn.out;
    ASSERT_EQ(drawn.status, 0) << drawn.err << drawn.out;
    const std::string trace = readFile(undrawnDir + "/t.jsonl");
    EXPECT_NE(trace.find("\"what\":\"photo\""), std::string::npos);
    EXPECT_EQ(trace, readFile(drawnDir + "/t.jsonl"));
    EXPECT_EQ(readFile(undrawnDir + "/photo.png"), readFile(drawnDir + "/photo.png"));
    // Frames were drawn in one run alone.
    EXPECT_EQ(undrawn.out.find("worst render:"), std::string::npos) << undrawn.out;
    EXPECT_NE(drawn.out.find("worst render:"), std::string::npos) << drawn.out;
}

// A picture and a sound of the splash that would not load: a warning by
// default, a failed run with --strict, stopped at once rather than played through.
TEST_F(PlayCommandLine, AnAssetThatFailsIsAWarningAndFailsAStrictRun) {
    std::string error;
    const std::string built = vcplay::locatePack("", error);
    ASSERT_FALSE(built.empty()) << error;
    struct Case {
        const char* file;
        const char* warning;  // what comes after "warning: asset: "
    } cases[] = {{"scenes/splash/bg.png", "texture: cannot decode \""},
                 {"allPubSounds/Brightloom.mp3", "audio: cannot load effect \""}};
    for (const Case& c : cases) {
        const std::string pack = tmp.path() + "/pack";
        std::filesystem::remove_all(pack);
        std::filesystem::copy(built, pack, std::filesystem::copy_options::recursive);
        const std::string broken = pack + "/" + c.file;
        std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);
        const std::string args = "--no-photo --quiet --seconds 3 --pack " + pack;

        const RunResult lenient = play(work, args);
        EXPECT_EQ(lenient.status, 0) << lenient.err;
        EXPECT_NE(lenient.err.find(std::string("warning: asset: ") + c.warning + broken + "\""), std::string::npos)
            << lenient.err;

        const RunResult strict = play(work, args + " --strict");
        EXPECT_EQ(strict.status, 1) << strict.err;
        EXPECT_NE(strict.err.find(std::string("failed: 1 asset error(s) with --strict, the first: ") + c.warning),
                  std::string::npos)
            << strict.err;
        EXPECT_NE(strict.err.find("(an asset failed to load (--strict))"), std::string::npos) << strict.err;
    }
    EXPECT_EQ(play(work, "--no-photo --quiet --seconds 3 --strict").status, 0);  // the generated pack is sound
}
