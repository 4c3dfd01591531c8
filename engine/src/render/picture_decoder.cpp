#include "picture_decoder.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace stage {

namespace {
// Enough to share a scene's pictures over a phone's big cores.
constexpr unsigned kMaxWorkers = 4;

// The cores this process may run on (not every core of the machine).
unsigned usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

bool PendingPicture::claim() {
    int queued = kQueued;
    return state_.compare_exchange_strong(queued, kRunning);
}

void PendingPicture::decode() {
    ok = decodePngFile(path, picture, why);
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = kDone;
    done_.notify_all();
}

void PendingPicture::wait() {
    if (state_ == kDone) return;
    if (claim()) {
        decode();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return state_ == kDone; });
}

void PictureDecoder::submit(std::shared_ptr<PendingPicture> picture) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) startWorkers();
    queue_.push_back(std::move(picture));
    wake_.notify_one();
}

void PictureDecoder::startWorkers() {
    started_ = true;
    const unsigned count = std::min(usableCores(), kMaxWorkers);
    try {
        for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // No thread to be had: each picture is decoded by the first to wait for it.
    }
}

void PictureDecoder::work() {
    for (;;) {
        std::shared_ptr<PendingPicture> next;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // A picture whose texture has gone is not worth decoding.
        if (next.use_count() > 1 && next->claim()) next->decode();
    }
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    for (std::thread& w : workers_) w.join();
}

}  // namespace stage
