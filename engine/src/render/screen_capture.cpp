#include "stage/render/screen_capture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "pending_draws.h"
#include "png_encode.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/render_target.h"

namespace stage {

namespace {

// One capture in flight. The worker uses only the job's own data; whoever
// drops the last reference (always on the main thread) waits for the worker,
// so the textures the pending draws hold are released on the main thread.
struct CaptureJob {
    RenderTarget target;            // the scene's draws, still pending
    std::vector<raster::Op> drawn;  // released here, on the main thread
    std::string path;
    bool succeeded = false;
    std::string whyFailed;
    std::thread worker;

    ~CaptureJob() {
        if (worker.joinable()) worker.join();
    }

    void run() {
        // Rasterising only reads the (immutable) texture pixels; reference
        // counts are not touched off the main thread.
        target.pending().resolveKeeping(target, drawn);
        const std::vector<std::uint8_t>& pixels = target.pixels;
        const int width = target.width, height = target.height;
        // Straight alpha, rows top first: what a PNG holds.
        std::vector<std::uint8_t> rgba(pixels.size());
        const std::size_t rowBytes = std::size_t(width) * 4;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* src = pixels.data() + std::size_t(height - 1 - y) * rowBytes;
            std::uint8_t* dst = rgba.data() + std::size_t(y) * rowBytes;
            for (std::size_t i = 0; i < rowBytes; i += 4) {
                const unsigned a = src[i + 3];
                if (a == 255 || a == 0) {
                    std::copy(src + i, src + i + 4, dst + i);
                    if (a == 0) std::fill(dst + i, dst + i + 3, 0);
                    continue;
                }
                for (int c = 0; c < 3; ++c) dst[i + c] = std::uint8_t(std::min(255u, (src[i + c] * 255u + a / 2) / a));
                dst[i + 3] = std::uint8_t(a);
            }
        }
        std::vector<std::uint8_t> png;
        succeeded = encodePng(rgba.data(), width, height, png, whyFailed) &&
                    FileUtils::writeFileAtomically(path, png.data(), png.size(), &whyFailed);
    }
};

// Runs `fn` at the start of the frame `frames` frames from now.
void performAfterFrames(Scheduler* scheduler, int frames, std::function<void()> fn) {
    if (frames <= 1) {
        scheduler->performFunctionInMainThread(std::move(fn));
        return;
    }
    scheduler->performFunctionInMainThread([scheduler, frames, fn = std::move(fn)]() mutable {
        performAfterFrames(scheduler, frames - 1, std::move(fn));
    });
}

}  // namespace

void captureScreen(std::function<void(bool, const std::string&)> done, const std::string& file) {
    Director* director = Director::getInstance();
    auto job = std::make_shared<CaptureJob>();
    job->path = FileUtils::getInstance()->getWritablePath() + file;

    const View* view = director->getView();
    const Size frame = view ? view->getFrameSize() : director->getWinSizeInPixels();
    const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    if (file.empty() || file.find('/') != std::string::npos || w <= 0 || h <= 0) {
        job->whyFailed =
            file.empty() || file.find('/') != std::string::npos ? "not a bare file name" : "no screen size";
    } else {
        // The main thread only queues the scene; the worker rasterises it.
        RenderTarget& target = job->target;
        target.resize(w, h);
        target.resolveOnRender = false;
        director->drawScene(&target);
        job->worker = std::thread([raw = job.get()] { raw->run(); });
    }

    // The callback lands a fixed number of frames later, so runs stay
    // deterministic however fast the worker is; by then a real-time frame loop
    // has given the worker enough time that the join does not wait.
    performAfterFrames(director->getScheduler(), kCaptureCallbackFrames, [job, done = std::move(done)] {
        if (job->worker.joinable()) job->worker.join();
        if (!job->succeeded)
            logError("captureScreen: \"%s\" not written (%s)", job->path.c_str(), job->whyFailed.c_str());
        if (done) done(job->succeeded, job->path);
    });
}

}  // namespace stage
