#pragma once
// A game made through the driver API on the build's pack, with a TestHost
// and a writable folder of its own; shut down when it goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/support/test_host.h"
#include "engine/temp_folder.h"
#include "velvetcrest/driver.h"

namespace vc_driver_test {

// The frame the main menu comes in (after the policy and splash screens).
inline constexpr std::uint64_t kMainMenuFrame = 192;

class DrivenGame {
public:
    explicit DrivenGame(int width = 640, int height = 960, TestHost::Options options = {},
                        int logLevel = VELVETCREST_LOG_INFO)
        : host(options), pack_(std::string(VC_PACK_DIR) + "/") {
        config = {};
        config.width = width;
        config.height = height;
        config.pack_dir = pack_.c_str();
        config.writable_dir = writable.path().c_str();
        config.log_level = logLevel;
        config.host = host.callbacks();
        created = velvetcrest_create(&config) == VELVETCREST_OK;
        EXPECT_TRUE(created);
    }
    ~DrivenGame() {
        if (created) { EXPECT_EQ(velvetcrest_shutdown(), VELVETCREST_OK); }
    }
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    // Steps until `frame` has run (fails rather than loop when the frames stand still).
    void stepTo(std::uint64_t frame) {
        for (std::uint64_t guard = frame - std::min(frame, velvetcrest_frames()) + 100;
             velvetcrest_frames() < frame && guard > 0; --guard)
            if (host.step() != VELVETCREST_OK) break;
        EXPECT_EQ(velvetcrest_frames(), frame);
    }
    // Design units to this screen's pixels.
    float x(float design) const { return design * float(config.width) / 640; }
    float y(float design) const { return (960 - design) * float(config.height) / 960; }
    void tap(float designX, float designY, int finger = 0) {
        EXPECT_EQ(velvetcrest_touch_down(finger, x(designX), y(designY)), VELVETCREST_OK);
        EXPECT_EQ(velvetcrest_touch_up(finger, x(designX), y(designY)), VELVETCREST_OK);
    }
    // The host messages heard since `from` (index into host.heard) whose text has `what`.
    std::size_t heardSince(std::size_t from, const std::string& what) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < host.heard.size(); ++i) n += host.heard[i].what.find(what) != std::string::npos;
        return n;
    }

    TestHost host;
    vc_test::TempFolder writable;
    velvetcrest_config config;
    bool created = false;

private:
    std::string pack_;
};

}  // namespace vc_driver_test
