#pragma once
// A host app for the driver's tests, speaking only the C driver API: it keeps
// what the game hands it (messages, sounds, log lines, the photo, the quit)
// with the frame it came at, and answers the ad messages the way the
// players' in-process host does (game/host/InProcessHostApp.h), to the
// frame: a reply falls due on the host's own clock of frames (it ticks once
// a frame while replies wait) and reaches the game at the start of the frame
// after the one it fell due in.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "velvetcrest/driver.h"

namespace vc_driver_test {

struct Heard {
    std::uint64_t frame;
    std::string what;  // "host_out <json>", "host_in <json>", "audio ...", "photo <path>", "quit <status>"
};

struct AudioHeard {
    std::uint64_t frame;
    velvetcrest_audio_event event;
    std::string path;
};

class TestHost {
public:
    struct Options {
        bool answerAds = true;  // reply as the in-process host does
        int bannerHeight = 100;
        double closeDelay = 1.0;
    };

    explicit TestHost(Options options) : options_(options) {}
    TestHost() : TestHost(Options{}) {}

    velvetcrest_host callbacks() {
        velvetcrest_host h{};
        h.user = this;
        h.message = [](void* u, const char* json) { static_cast<TestHost*>(u)->receive(json); };
        h.audio = [](void* u, const velvetcrest_audio_event* e) {
            auto* self = static_cast<TestHost*>(u);
            self->audio.push_back({velvetcrest_frames(), *e, e->path});
        };
        h.photo_written = [](void* u, const char* path) {
            static_cast<TestHost*>(u)->heard.push_back({velvetcrest_frames(), std::string("photo ") + path});
        };
        h.quit_requested = [](void* u, int status) {
            static_cast<TestHost*>(u)->heard.push_back({velvetcrest_frames(), "quit " + std::to_string(status)});
        };
        h.open_url = [](void* u, const char* url) {
            static_cast<TestHost*>(u)->heard.push_back({velvetcrest_frames(), std::string("url ") + url});
            return 1;
        };
        h.log = [](void* u, int level, const char* tag, const char* line) {
            auto* self = static_cast<TestHost*>(u);
            std::lock_guard lock(self->logMutex_);
            self->logs.push_back(std::string(*tag ? tag : "") + (*tag ? ": " : "") + line);
            self->logThreads_.push_back(std::this_thread::get_id());
            (void)level;
        };
        return h;
    }

    // One frame, with the host's own clock around it.
    int step() {
        tick();
        const int status = velvetcrest_step();
        deliver();
        return status;
    }

    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return logs;
    }
    // The threads the lines with `text` were logged on.
    std::vector<std::thread::id> threadsLogging(const std::string& text) {
        std::lock_guard lock(logMutex_);
        std::vector<std::thread::id> out;
        for (std::size_t i = 0; i < logs.size(); ++i)
            if (logs[i].find(text) != std::string::npos) out.push_back(logThreads_[i]);
        return out;
    }
    std::vector<std::string> logLinesWith(const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }

    std::vector<Heard> heard;
    std::vector<AudioHeard> audio;
    std::vector<std::string> logs;  // under logMutex_: any thread may log

private:
    struct Reply {
        double due;
        std::string json;
    };

    static std::string methodOf(const std::string& json) {
        const std::string key = "\"calling_method_name\":\"";
        const std::size_t at = json.find(key);
        if (at == std::string::npos) return "";
        const std::size_t from = at + key.size();
        return json.substr(from, json.find('"', from) - from);
    }

    void receive(const char* json) {
        heard.push_back({velvetcrest_frames(), std::string("host_out ") + json});
        if (!options_.answerAds) return;
        const std::string name = methodOf(json);
        if (name == "loadAdMobBanner")
            queue(0, R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":")" +
                         std::to_string(options_.bannerHeight) + "\"}}");
        else if (name == "requestAdMobInterstitial")
            queue(0, R"({"calling_method_name":"returnFromAD"})");
        else if (name == "loadAdMobInterstitial")
            queue(options_.closeDelay, R"({"calling_method_name":"onCloseReturn"})");
    }

    void queue(double delay, std::string json) {
        const double due = clock_ + std::max(0.0, delay);
        auto at =
            std::upper_bound(pending_.begin(), pending_.end(), due, [](double d, const Reply& r) { return d < r.due; });
        pending_.insert(at, Reply{due, std::move(json)});
        if (!ticking_) {
            ticking_ = true;
            tickFrom_ = velvetcrest_frames() + 1;  // the first frame after this one
        }
    }

    // The host's clock moves at the start of a frame, before the game's own work of it.
    void tick() {
        if (!ticking_ || velvetcrest_frames() + 1 < tickFrom_) return;
        clock_ += double(float(velvetcrest_frame_interval()));
        auto end =
            std::find_if(pending_.begin(), pending_.end(), [this](const Reply& r) { return r.due > clock_ + 1e-9; });
        due_.insert(due_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(end));
        pending_.erase(pending_.begin(), end);
        if (pending_.empty()) ticking_ = false;
    }

    // What fell due in the frame just run; the game takes it at the start of the next.
    void deliver() {
        for (const Reply& r : due_) {
            heard.push_back({velvetcrest_frames(), "host_in " + r.json});
            velvetcrest_host_message(r.json.data(), r.json.size());
        }
        due_.clear();
    }

    Options options_;
    std::vector<Reply> pending_, due_;
    double clock_ = 0;
    bool ticking_ = false;
    std::uint64_t tickFrom_ = 0;
    std::mutex logMutex_;
    std::vector<std::thread::id> logThreads_;
};

}  // namespace vc_driver_test
