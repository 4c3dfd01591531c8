/*
 * Writes files on one worker thread, started by the first write. write puts a job into a single
 * slot, run takes it out and writes it with the mutex released, and takeOutcome hands over the
 * latest result once.
 */
#include "background_file_writer.h"

#include "stage/io/file_utils.h"

namespace stage {

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundFileWriter::write(std::string fullPath, std::string content) {
    {
        std::lock_guard lock(mutex_);
        // Replaces a job not yet begun, even one for another path.
        waiting_ = Job{std::move(fullPath), std::move(content)};
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void BackgroundFileWriter::wait() {
    std::unique_lock lock(mutex_);
    // writing_ covers the time when the slot is empty but the file is unfinished.
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

std::optional<std::string> BackgroundFileWriter::takeOutcome() {
    std::lock_guard lock(mutex_);
    std::optional<std::string> outcome = std::move(outcome_);
    outcome_.reset();
    return outcome;
}

void BackgroundFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping, and nothing left to write
        Job job = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        std::string why;
        const bool ok = FileUtils::writeFileAtomically(job.path, job.content.data(), job.content.size(), &why);
        lock.lock();
        writing_ = false;
        // Empty means success, so a failure always needs some text.
        outcome_ = ok ? std::string() : (why.empty() ? std::string("unknown error") : why);
        changed_.notify_all();
    }
}

}  // namespace stage
