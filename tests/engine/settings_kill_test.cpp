// The settings file under kill -9: a child process writes the store the way
// the frames do and is killed at random moments; every time, the next start
// finds the file and the keys it held.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/temp_folder.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

using stage::Settings;

namespace {

// The child: starts the store and writes it at once (the damaged start file's
// first write is the moment that used to lose it), then keeps writing, on the
// worker and on the spot, until it is killed.
[[noreturn]] void writeUntilKilled(const std::string& dir) {
    stage::FileUtils::getInstance()->setWritablePath(dir);
    Settings* s = Settings::getInstance();
    for (int frame = 0;; ++frame) {
        s->setIntegerForKey("frame", frame);
        s->setStringForKey("adData", std::string(std::size_t(frame % 4000), 'x'));
        if (frame % 5 == 0)
            s->flush();
        else
            s->flushInBackground();
    }
}

class SettingsKill : public ::testing::Test {
protected:
    void SetUp() override {
        stage::Log::setQuiet(true);
        Settings::destroyInstance();  // the child must not inherit a writer thread
    }
    void TearDown() override {
        Settings::destroyInstance();
        stage::FileUtils::getInstance()->setWritablePath("");
        stage::Log::setQuiet(false);
    }

    // Starts a child on `start` and kills it after `delay`; then reads the store as the next start would.
    void killAndCheck(const std::string& start, std::chrono::microseconds delay) {
        std::filesystem::remove(dir / "settings.json.bad");
        std::filesystem::remove(dir / "settings.json.tmp");
        vc_test::writeFile(dir / "settings.json", start);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeUntilKilled(dir.path());
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself";

        ASSERT_TRUE(std::filesystem::is_regular_file(dir / "settings.json"))
            << "killed after " << delay.count() << " µs";
        stage::FileUtils::getInstance()->setWritablePath(dir.path());
        Settings* s = Settings::getInstance();
        EXPECT_EQ(s->getIntegerForKey("cLevel", -1), 7) << "killed after " << delay.count() << " µs";
        EXPECT_TRUE(s->getBoolForKey("touchState", false)) << "killed after " << delay.count() << " µs";
        Settings::destroyInstance();
    }

    vc_test::TempFolder dir;
};

TEST_F(SettingsKill, EveryKillLeavesTheFileAndItsKeys) {
    const std::string starts[] = {
        R"({"cLevel": 7, "touchState": true})",                             // clean
        R"({"cLevel": 7, "scale": 1.5, "touchState": true})",               // one entry the store does not keep
        R"({"cLevel": 7, "big": 1e400, "touchState": true, "list": [1]})",  // out of range, and more
    };
    // Kills spread from before the store has loaded to well into its writes,
    // denser in the first milliseconds where the first write happens.
    std::mt19937 random(20240521);
    std::uniform_real_distribution<double> exponent(1.0, 4.3);  // 10 µs … 20 ms
    for (int round = 0; round < 100 && !HasFatalFailure() && !HasFailure(); ++round)
        for (const std::string& start : starts) {
            SCOPED_TRACE(start);
            killAndCheck(start, std::chrono::microseconds(long(std::pow(10.0, exponent(random)))));
        }
}

}  // namespace
