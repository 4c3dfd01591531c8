// The game driven through the C driver API alone, from launch into hair wish,
// against the headless player on the same input: the host hears the same
// messages and sounds at the same frames, and the frame it reads back is the
// player's screenshot of that moment, pixel for pixel.
#include <gtest/gtest.h>

#include <jansson.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/support/test_host.h"
#include "engine/temp_folder.h"
#include "velvetcrest/driver.h"

#ifdef VC_PLAY_EXE  // built with the players

namespace {

using vc_driver_test::TestHost;

const std::string kFixture = std::string(VC_DRIVER_FIXTURES) + "/launch_to_hair_wish.json";

struct ScriptEvent {
    std::uint64_t frame;
    std::string kind;  // down, move, up, cancel, back
    float x = 0, y = 0;
    int finger = 0;
};

struct Script {
    int width = 640, height = 960;
    long seed = 0;
    std::uint64_t endFrame = 0;
    std::vector<ScriptEvent> events;
};

Script readScript(const std::string& path) {
    Script s;
    json_error_t error;
    json_t* root = json_load_file(path.c_str(), 0, &error);
    EXPECT_NE(root, nullptr) << path << ": " << error.text;
    if (!root) return s;
    s.width = int(json_integer_value(json_array_get(json_object_get(root, "screen"), 0)));
    s.height = int(json_integer_value(json_array_get(json_object_get(root, "screen"), 1)));
    s.seed = long(json_integer_value(json_object_get(root, "seed")));
    s.endFrame = std::uint64_t(json_integer_value(json_object_get(root, "endFrame")));
    std::size_t i;
    json_t* e;
    json_array_foreach(json_object_get(root, "events"), i, e) {
        ScriptEvent event{std::uint64_t(json_integer_value(json_object_get(e, "frame"))), ""};
        event.finger = int(json_integer_value(json_object_get(e, "finger")));
        for (const char* kind : {"down", "move", "up", "cancel", "back"})
            if (json_t* at = json_object_get(e, kind)) {
                event.kind = kind;
                event.x = float(json_number_value(json_array_get(at, 0)));
                event.y = float(json_number_value(json_array_get(at, 1)));
            }
        EXPECT_FALSE(event.kind.empty()) << "event " << i << " of " << path;
        s.events.push_back(event);
    }
    json_decref(root);
    return s;
}

const char* callName(velvetcrest_audio_call call) {
    switch (call) {
        case VELVETCREST_AUDIO_PLAY_MUSIC:
            return "playBackgroundMusic";
        case VELVETCREST_AUDIO_STOP_MUSIC:
            return "stopBackgroundMusic";
        case VELVETCREST_AUDIO_MUSIC_VOLUME:
            return "setBackgroundMusicVolume";
        case VELVETCREST_AUDIO_PAUSE_MUSIC:
            return "pauseBackgroundMusic";
        case VELVETCREST_AUDIO_RESUME_MUSIC:
            return "resumeBackgroundMusic";
        case VELVETCREST_AUDIO_PLAY_EFFECT:
            return "playEffect";
        case VELVETCREST_AUDIO_STOP_EFFECT:
            return "stopEffect";
        case VELVETCREST_AUDIO_PAUSE_EFFECT:
            return "pauseEffect";
        case VELVETCREST_AUDIO_RESUME_EFFECT:
            return "resumeEffect";
        case VELVETCREST_AUDIO_STOP_ALL_EFFECTS:
            return "stopAllEffects";
        case VELVETCREST_AUDIO_PAUSE_ALL_EFFECTS:
            return "pauseAllEffects";
        case VELVETCREST_AUDIO_RESUME_ALL_EFFECTS:
            return "resumeAllEffects";
    }
    return "?";
}

// One sound call as a host hears it. `file` is the game's name for it in the
// trace, the full path in the host's record.
struct Sound {
    std::uint64_t frame;
    std::string call, file;
    bool loop;
    double value;
    unsigned id;
};

std::string describe(const Sound& s) {
    std::ostringstream out;
    out << s.frame << " " << s.call << " " << s.file << (s.loop ? " loop" : "") << " " << s.value << " #" << s.id;
    return out.str();
}

// The host's full path is the game's name found in the pack, under a search path or not.
bool sameSound(const Sound& traced, const Sound& heard) {
    const bool samePath = traced.file.empty() ? heard.file.empty()
                                              : heard.file.size() > traced.file.size() &&
                                                    heard.file.compare(heard.file.size() - traced.file.size() - 1,
                                                                       std::string::npos, "/" + traced.file) == 0;
    return traced.frame == heard.frame && traced.call == heard.call && samePath && traced.loop == heard.loop &&
           std::abs(traced.value - heard.value) < 1e-4 && traced.id == heard.id;
}

struct Heard {
    std::vector<std::string> messages;  // "frame host_out|host_in json"
    std::vector<Sound> sounds;
};

// The player's trace as the host would have heard it: the host messages both
// ways, and the sound calls that reach a player (an effect's pause, resume or
// stop only while it plays).
Heard heardInTrace(const std::string& path) {
    Heard heard;
    // An audio backend learns the music volume when it is installed, before the first frame.
    heard.sounds.push_back({0, "setBackgroundMusicVolume", "", false, 1.0, 0});
    std::set<long long> playing;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        json_t* e = json_loads(line.c_str(), 0, nullptr);
        if (!e) {
            ADD_FAILURE() << "not JSON: " << line;
            continue;
        }
        const std::string event = json_string_value(json_object_get(e, "event"));
        const auto frame = std::uint64_t(json_integer_value(json_object_get(e, "frame")));
        if (event == "host_out" || event == "host_in") {
            heard.messages.push_back(std::to_string(frame) + " " + event + " " +
                                     json_string_value(json_object_get(e, "message")));
        } else if (event == "audio") {
            const std::string call = json_string_value(json_object_get(e, "call"));
            const char* file = json_string_value(json_object_get(e, "file"));
            const long long id = json_integer_value(json_object_get(e, "id"));
            const bool effectCall = call == "stopEffect" || call == "pauseEffect" || call == "resumeEffect";
            const bool plays = call == "playEffect" || call == "playBackgroundMusic";
            if (call == "playEffect") playing.insert(id);
            if (call == "stopAllEffects") playing.clear();
            if (!effectCall || playing.count(id)) {
                const bool hasValue = call == "playEffect" || call == "setBackgroundMusicVolume";
                heard.sounds.push_back({frame, call, plays && file ? file : "",
                                        plays && json_is_true(json_object_get(e, "loop")),
                                        hasValue ? json_number_value(json_object_get(e, "value")) : 0,
                                        unsigned(effectCall || call == "playEffect" ? id : 0)});
            }
            if (call == "stopEffect") playing.erase(id);
        }
        json_decref(e);
    }
    return heard;
}

Heard heardByHost(const TestHost& host) {
    Heard heard;
    for (const auto& h : host.heard)
        if (h.what.rfind("host_", 0) == 0) heard.messages.push_back(std::to_string(h.frame) + " " + h.what);
    for (const auto& a : host.audio) {
        const velvetcrest_audio_event& e = a.event;
        const bool plays = e.call == VELVETCREST_AUDIO_PLAY_EFFECT || e.call == VELVETCREST_AUDIO_PLAY_MUSIC;
        const bool hasValue = e.call == VELVETCREST_AUDIO_PLAY_EFFECT || e.call == VELVETCREST_AUDIO_MUSIC_VOLUME;
        heard.sounds.push_back(
            {a.frame, callName(e.call), a.path, plays && e.loop != 0, hasValue ? e.volume : 0.0, e.id});
    }
    return heard;
}

// A PNG as RGBA rows, top first.
std::vector<std::uint8_t> readPng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

TEST(DriverAgainstPlayer, FromLaunchIntoHairWishTheHostHearsAndSeesWhatThePlayerTraces) {
    const Script script = readScript(kFixture);
    ASSERT_EQ(script.events.size(), 18u);
    vc_test::TempFolder out;
    const std::uint64_t shotFrame = 540;  // hair wish, its interstitial showing
    const std::string command = std::string(VC_PLAY_EXE) + " --quiet --no-photo --strict --replay " + kFixture +
                                " --trace " + out / "player.jsonl" + " --screenshot-dir " + out.path() +
                                " --screenshot-at " + std::to_string(double(shotFrame) / 30) + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The same run, as a host app makes it.
    srand48(script.seed);  // what the player's "seed" does: the game itself never seeds
    TestHost host;
    vc_test::TempFolder writable;
    const std::string pack = std::string(VC_PACK_DIR) + "/";
    velvetcrest_config config{};
    config.width = script.width;
    config.height = script.height;
    config.pack_dir = pack.c_str();
    config.writable_dir = writable.path().c_str();
    config.log_level = VELVETCREST_LOG_WARNING;
    config.host = host.callbacks();
    ASSERT_EQ(velvetcrest_create(&config), VELVETCREST_OK);

    // Design units to screen pixels as the player converts them.
    const float sx = float(script.width) / 640, sy = float(script.height) / 960;
    std::size_t next = 0;
    std::vector<std::uint8_t> frame(std::size_t(script.width) * script.height * 4);
    for (std::uint64_t f = 0; f < script.endFrame; ++f) {
        for (; next < script.events.size() && script.events[next].frame <= f; ++next) {
            const ScriptEvent& e = script.events[next];
            const float x = e.x * sx, y = (960 - e.y) * sy;
            int status = VELVETCREST_OK;
            if (e.kind == "down") status = velvetcrest_touch_down(e.finger, x, y);
            if (e.kind == "move") status = velvetcrest_touch_move(e.finger, x, y);
            if (e.kind == "up") status = velvetcrest_touch_up(e.finger, x, y);
            if (e.kind == "cancel") status = velvetcrest_touch_cancel(e.finger, x, y);
            if (e.kind == "back") status = velvetcrest_back_key();
            ASSERT_EQ(status, VELVETCREST_OK) << e.kind << " at frame " << f;
        }
        ASSERT_EQ(host.step(), VELVETCREST_OK) << "frame " << f + 1;
        if (velvetcrest_frames() == shotFrame) {
            ASSERT_EQ(velvetcrest_read_frame(frame.data(), std::size_t(script.width) * 4, frame.size()),
                      VELVETCREST_OK);
        }
    }
    EXPECT_EQ(velvetcrest_frames(), script.endFrame);
    const Heard byHost = heardByHost(host);
    EXPECT_EQ(velvetcrest_shutdown(), VELVETCREST_OK);

    // Messages and sounds each in their order: the trace writes a frame's
    // sounds before its messages unless something in between flushed them.
    const Heard traced = heardInTrace(out / "player.jsonl");
    EXPECT_EQ(byHost.messages, traced.messages);
    EXPECT_EQ(byHost.sounds.size(), traced.sounds.size());
    for (std::size_t i = 0; i < std::min(byHost.sounds.size(), traced.sounds.size()); ++i)
        if (!sameSound(traced.sounds[i], byHost.sounds[i])) {
            ADD_FAILURE() << "sound " << i << ": the player traced " << describe(traced.sounds[i])
                          << ", the host heard " << describe(byHost.sounds[i]);
            break;
        }
    EXPECT_GT(traced.sounds.size(), 10u);
    // Into hair wish: its loading card asked for an interstitial, which the host closed.
    EXPECT_NE(
        std::find(
            byHost.messages.begin(), byHost.messages.end(),
            R"(534 host_out {"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"),
        byHost.messages.end());

    int w = 0, h = 0;
    char shot[64];
    std::snprintf(shot, sizeof shot, "shot-%.3fs.png", double(shotFrame) / 30);
    const std::vector<std::uint8_t> player = readPng(out / shot, w, h);
    ASSERT_EQ(w, script.width);
    ASSERT_EQ(h, script.height);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) differ += frame[i] != player[i];
    EXPECT_EQ(differ, 0u) << "bytes of the frame read back differ from the player's screenshot";
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < frame.size(); i += 4 * 97)
        colours.insert(std::uint32_t(frame[i]) << 16 | std::uint32_t(frame[i + 1]) << 8 | frame[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the frame shows a scene, not a blank screen";
}

}  // namespace

#endif  // VC_PLAY_EXE
