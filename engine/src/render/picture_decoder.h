#pragma once
// Pictures decoded on worker threads while the game goes on: a scene's tree
// is built from the sizes the headers give, and the pixels follow.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "png_decode.h"

namespace stage {

// One picture on its way. Shared by the texture that shows it and the decoder.
class PendingPicture {
public:
    explicit PendingPicture(std::string fullPath) : path(std::move(fullPath)) {}
    // Returns once the picture is decoded (or failed). When no worker has
    // started on it yet, the calling thread decodes it rather than wait.
    void wait();

    const std::string path;
    // Valid once wait() returned.
    DecodedPicture picture;
    bool ok = false;
    std::string why;  // the reason, when it failed

private:
    friend class PictureDecoder;
    enum State { kQueued, kRunning, kDone };
    bool claim();  // queued → running: the caller decodes
    void decode();

    std::atomic<int> state_{kQueued};
    std::mutex mutex_;
    std::condition_variable done_;
};

class PictureDecoder {
public:
    PictureDecoder() = default;
    // Lets the workers finish the picture each has in hand; the pictures
    // still queued are decoded by whoever waits for them.
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queued in order. The workers start with the first picture.
    void submit(std::shared_ptr<PendingPicture> picture);

private:
    void work();
    void startWorkers();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<PendingPicture>> queue_;
    std::vector<std::thread> workers_;
    bool started_ = false, stopping_ = false;
};

}  // namespace stage
