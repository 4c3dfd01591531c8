#pragma once
// Writes whole files atomically on a worker thread, so the frame that asks
// never waits for the disk (an fsync can take hundreds of milliseconds while
// the device is busy writing). Only the newest content matters: a write asked
// for while another one still waits replaces it.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace stage {

class BackgroundFileWriter {
public:
    BackgroundFileWriter() = default;
    // Finishes the write that waits, if any, then stops the worker.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void write(std::string fullPath, std::string content);
    // Returns once nothing waits and nothing is being written.
    void wait();
    // How the last finished write went since the previous call: nothing when
    // none finished, "" when it succeeded, else why it failed.
    std::optional<std::string> takeOutcome();

private:
    struct Job {
        std::string path, content;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<std::string> outcome_;
    std::thread worker_;
};

}  // namespace stage
