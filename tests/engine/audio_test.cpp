// The audio player: the recorder, file lookup for the backend, effect ids.
#include <gtest/gtest.h>

#include "engine/temp_folder.h"
#include "stage/audio/audio_engine.h"
#include "stage/platform/log.h"
#include "stage/testing/world.h"

using stage::AudioEngine;
using stage::AudioEvent;

namespace {

// Stands in for a real backend: remembers what reached it.
class FakeBackend : public stage::AudioBackend {
public:
    // Lives outside the backend because setBackend takes the backend over in a unique_ptr, and the
    // test still has to read the calls afterwards. It must outlive the backend, which writes to it
    // through a plain pointer.
    struct Log {
        std::vector<std::string> calls;
        bool musicPlaying = false;
    };
    explicit FakeBackend(Log* log) : log_(log) {}
    void playBackgroundMusic(const std::string& path, bool loop) override {
        // Keeps the path just as it arrived, so a test can tell a full path from the name the
        // caller gave.
        log_->calls.push_back("music " + path + (loop ? " loop" : ""));
        log_->musicPlaying = true;
    }
    // The release flag is not recorded, so tests cannot see it in the log.
    void stopBackgroundMusic(bool release) override {
        log_->calls.push_back("stop music");
        log_->musicPlaying = false;
    }
    void setBackgroundMusicVolume(float v) override { log_->calls.push_back("volume " + std::to_string(v)); }
    bool isBackgroundMusicPlaying() const override { return log_->musicPlaying; }
    // Hands out 100, 101 and so on, one for each effect that gets this far. The loop flag and the
    // three float settings are left out of the log.
    unsigned playEffect(const std::string& path, bool loop, float, float, float) override {
        log_->calls.push_back("effect " + path);
        return next_++;
    }
    void stopAllEffects() override { log_->calls.push_back("stop all"); }
    void pauseEffect(unsigned id) override { log_->calls.push_back("pause " + std::to_string(id)); }
    void resumeEffect(unsigned id) override { log_->calls.push_back("resume " + std::to_string(id)); }
    void stopEffect(unsigned id) override { log_->calls.push_back("stop " + std::to_string(id)); }
    // Leaves musicPlaying as it is, so paused music still counts as playing.
    void pauseBackgroundMusic() override { log_->calls.push_back("pause music"); }
    void resumeBackgroundMusic() override { log_->calls.push_back("resume music"); }
    void pauseAllEffects() override { log_->calls.push_back("pause all"); }
    void resumeAllEffects() override { log_->calls.push_back("resume all"); }

private:
    Log* log_;
    unsigned next_ = 100;
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // The files hold four bytes and no sound. They only have to be found by path, as nothing
        // here decodes them.
        vc_test::writeFile(pack / "sounds/selection.mp3", "RIFF");
        vc_test::writeFile(pack / "sounds/success_1.mp3", "RIFF");
        vc_test::writeFile(pack / "music.mp3", "RIFF");
        // Silences the log for tests that ask for missing files. The lines are still collected, as
        // logged and logLines find them, and the destructor lifts the setting again because it is
        // static and would affect later tests.
        stage::Log::setQuiet(true);
    }
    ~AudioTest() override { stage::Log::setQuiet(false); }
    AudioEngine* audio() { return AudioEngine::getInstance(); }

    // Must stay declared before world: members are built in order, and world takes its resource
    // root from this folder. Destruction runs the other way, so the folder outlasts the world.
    vc_test::TempFolder pack;
    stage::testing::World world{{.resourceRoot = pack.path()}};
};

TEST_F(AudioTest, TheRecorderKeepsEveryCallWithItsGameTime) {
    // Moves the clock off its start, so an event stamped with a constant zero would be caught.
    world.advance(1.0);
    const double t1 = world.time();
    audio()->playBackgroundMusic("music.mp3", true);
    audio()->setBackgroundMusicVolume(0.0f);
    world.step(3);
    const double t2 = world.time();
    unsigned a = audio()->playEffect("sounds/selection.mp3");
    // Of the three numbers only the last, 0.5, shows up as the value of the recorded event.
    unsigned b = audio()->playEffect("sounds/success_1.mp3", true, 1.0f, 0.0f, 0.5f);
    audio()->pauseEffect(a);
    audio()->resumeEffect(a);
    audio()->stopEffect(b);
    audio()->stopAllEffects();
    audio()->stopBackgroundMusic();
    ASSERT_GT(t2, t1);
    // 0 is the id in events that belong to no single effect, so a real effect must not get it.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);

    // One row for each expected event, in call order. A field that a call does not use holds its
    // empty value. The value field is the new volume for a volume call and the last argument for
    // an effect.
    struct Expected {
        double time;
        std::string call, file;
        bool loop;
        float value;
        unsigned id;
    } expected[] = {
        {t1, "playBackgroundMusic", "music.mp3", true, 1.0f, 0},
        {t1, "setBackgroundMusicVolume", "", false, 0.0f, 0},
        {t2, "playEffect", "sounds/selection.mp3", false, 1.0f, a},
        {t2, "playEffect", "sounds/success_1.mp3", true, 0.5f, b},
        {t2, "pauseEffect", "", false, 0, a},
        {t2, "resumeEffect", "", false, 0, a},
        {t2, "stopEffect", "", false, 0, b},
        {t2, "stopAllEffects", "", false, 0, 0},
        {t2, "stopBackgroundMusic", "", false, 0, 0},
    };
    const std::vector<AudioEvent>& events = world.audio();
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(events[i].time, expected[i].time);
        EXPECT_EQ(events[i].call, expected[i].call);
        EXPECT_EQ(events[i].file, expected[i].file);
        EXPECT_EQ(events[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(events[i].value, expected[i].value);
        EXPECT_EQ(events[i].id, expected[i].id);
    }
    EXPECT_EQ(world.effectsPlayed(), (std::vector<std::string>{"sounds/selection.mp3", "sounds/success_1.mp3"}));
}

TEST_F(AudioTest, MusicStateAndVolumeFollowTheCalls) {
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->playBackgroundMusic("music.mp3", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->currentMusic(), "music.mp3");
    // Stopping also forgets the track name, unlike a track that cannot be played, which keeps its
    // name.
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->currentMusic(), "");
    // Volumes are held between 0 and 1: 1.5 becomes 1, -0.5 becomes 0, and 0.25 passes unchanged.
    for (auto [given, kept] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}}) {
        audio()->setBackgroundMusicVolume(given);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), kept);
    }
}

TEST_F(AudioTest, AMissingFileIsRecordedAndLoggedOnce) {
    unsigned a = audio()->playEffect("sounds/none.mp3");
    // The same missing file again: it gets a new id and a second event, but no second log line.
    unsigned b = audio()->playEffect("sounds/none.mp3");
    audio()->playBackgroundMusic("nothing.mp3", true);
    EXPECT_NE(a, b);
    EXPECT_EQ(world.effectsPlayed(), (std::vector<std::string>{"sounds/none.mp3", "sounds/none.mp3"}));
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // The requested track is remembered by name even though nothing plays.
    EXPECT_EQ(audio()->currentMusic(), "nothing.mp3");
    std::size_t lines = 0;
    // Each comparison adds 1 for a line that names the file, so two failed plays must still give a
    // sum of 1.
    for (const std::string& l : world.logLines()) lines += l.find("sounds/none.mp3") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(world.logged("nothing.mp3"));
}

TEST_F(AudioTest, TheBackendGetsFullPathsAndItsOwnIds) {
    FakeBackend::Log seen;
    audio()->setBackend(std::make_unique<FakeBackend>(&seen));
    // Drops whatever installing the backend already sent to it, so the list compared below starts
    // with the first call made here.
    seen.calls.clear();
    audio()->playBackgroundMusic("music.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    unsigned a = audio()->playEffect("sounds/selection.mp3");
    // Sits between two files that exist. The backend never hears of it, so b is its second effect
    // and has backend id 101, whatever id the player returned for b.
    unsigned missing = audio()->playEffect("sounds/none.mp3");
    unsigned b = audio()->playEffect("sounds/success_1.mp3");
    audio()->pauseEffect(b);
    audio()->stopEffect(a);
    audio()->stopEffect(a);          // already stopped: nothing more reaches the backend
    audio()->resumeEffect(missing);  // never played
    audio()->stopAllEffects();
    audio()->resumeEffect(b);                           // its effect was stopped with the rest
    audio()->playBackgroundMusic("nothing.mp3", true);  // replaces the track even though it cannot play
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // The slash binds tighter than the plus, so the folder is joined first. The word loop rides
    // along in the joined string and matches the suffix the fake adds. The closing stop comes from
    // the request for a track that cannot be found.
    std::vector<std::string> expected{
        "music " + pack / "music.mp3 loop",
        "effect " + pack / "sounds/selection.mp3",
        "effect " + pack / "sounds/success_1.mp3",
        "pause 101",
        "stop 100",
        "stop all",
        "stop music",
    };
    EXPECT_EQ(seen.calls, expected);
    // Two music calls, three effects, one pause, two stops, two resumes and one stop of all
    // effects make 11, including those that never reached the backend.
    EXPECT_EQ(world.audio().size(), 11u);  // the recorder still has every call
    // The player is reached through a singleton, so the fake is taken out while the log it writes
    // to still exists.
    audio()->setBackend(nullptr);
}

TEST_F(AudioTest, ATripToTheBackgroundPausesAndResumesThroughTheBackend) {
    FakeBackend::Log seen;
    audio()->setBackend(std::make_unique<FakeBackend>(&seen));
    seen.calls.clear();
    // Empties the recorder too, so its list can be compared as a whole with the five calls below.
    world.clearAudio();
    audio()->playBackgroundMusic("music.mp3", true);
    audio()->pauseBackgroundMusic();
    audio()->pauseAllEffects();
    audio()->resumeBackgroundMusic();
    audio()->resumeAllEffects();
    const std::vector<std::string> reached{"music " + pack / "music.mp3 loop", "pause music", "pause all",
                                           "resume music", "resume all"};
    EXPECT_EQ(seen.calls, reached);
    std::vector<std::string> recorded;
    for (const AudioEvent& e : world.audio()) recorded.push_back(e.call);
    const std::vector<std::string> calls{"playBackgroundMusic", "pauseBackgroundMusic", "pauseAllEffects",
                                         "resumeBackgroundMusic", "resumeAllEffects"};
    EXPECT_EQ(recorded, calls);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());  // paused is not stopped
    audio()->setBackend(nullptr);
}

}  // namespace
