/*
 * Ties the session, trace, input path and screen into one run. open() must succeed before anything
 * else, since the parts that the other methods use are made there. The player then launches
 * through session(), calls frame() and pollScenes() in its loop, and ends with finish(), which
 * closes the trace with a reason and saves the recording.
 */
#include "game_run.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/platform/quit_request.h"

namespace vcplay {

std::string quitReason() {
    if (!stage::QuitRequest::requested()) return "";
    return "the game asked to quit (status " + std::to_string(stage::QuitRequest::status()) + ")";
}

bool GameRun::open(const RunOptions& options, bool quiet, std::string& error) {
    options_ = options;
    quiet_ = quiet;
    // The trace file is opened before the engine is set up, so a bad path fails early.
    if (!options.tracePath.empty() && !writer_.open(options.tracePath, error)) return false;
    if (!session_.prepare(options, error)) return false;
    // The folders are known once prepare() has succeeded; before that they are empty and
    // addPathAlias() would ignore them. Both end in '/', as do the replacements, so "<writable>/"
    // takes the place of the whole folder part.
    writer_.addPathAlias(session_.writableDir(), "<writable>/");
    writer_.addPathAlias(session_.packDir(), "<pack>/");
    parts_ = std::make_unique<Parts>(writer_, !quiet, options.screen);
    if (!options.recordScript.empty()) {
        // The recorded script carries the settings of this run, so a replay can start under the
        // same conditions.
        InputScript setup;
        setup.screen = options.screen;
        if (!options.startScene.empty()) setup.startScene = options.startScene;
        setup.seed = options.seed;
        setup.adCloseDelay = options.adCloseDelay;
        setup.bannerDelay = options.bannerDelay;
        setup.grownUpGate = options.grownUpGate;
        parts_->input.startRecording(setup);
    }
    return true;
}

void GameRun::frame() {
    session_.frame();
    stage::Log::clear();  // the engine keeps lines for tests; the trace has them
}

std::vector<SceneChange> GameRun::pollScenes() {
    parts_->trace.flushPolled();
    std::vector<SceneChange> changes = parts_->scenes.poll();
    const stage::Director* director = stage::Director::getInstance();
    for (const SceneChange& c : changes) {
        const bool entered = c.kind == SceneChange::Kind::Entered;
        parts_->trace.write(entered ? "scene_entered" : "entry_finished", {{"scene", c.scene}});
        if (entered && !quiet_)
            std::printf("%9.3f s  frame %6" PRIu64 "  %s\n", director->getTotalTime(), director->getFrameCount(),
                        c.scene.c_str());
    }
    return changes;
}

bool GameRun::capture(const std::string& path, const char* what, std::string& error) {
    // The trace line comes after the write, so a capture that failed leaves no line.
    if (!parts_->screen.write(path, error)) return false;
    parts_->trace.write("capture", {{"what", std::string(what)}, {"file", path}});
    return true;
}

bool GameRun::keep(const std::string& from, const std::string& path, const char* what, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // create_directories() also returns false when the folder already exists, so `ec` decides
    // whether that is a failure. A bare file name has no parent folder and needs none.
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!std::filesystem::copy_file(from, path, std::filesystem::copy_options::overwrite_existing, ec)) {
        error = "cannot copy " + from + " to " + path + ": " + ec.message();
        return false;
    }
    parts_->trace.write("capture", {{"what", std::string(what)}, {"file", path}});
    return true;
}

bool GameRun::finish(const std::string& reason, std::string& error) {
    // Written ahead of the steps that can fail, so the trace has its end line even when saving the
    // script or the strict check fails the run.
    parts_->trace.write("end", {{"reason", reason}});
    if (parts_->input.isRecording()) {
        const InputScript recording = parts_->input.recording();
        if (!saveInputScript(recording, options_.recordScript, error)) return false;
        if (!quiet_)
            std::printf("recorded %zu input events to %s\n", recording.events.size(), options_.recordScript.c_str());
    }
    const AssetWarnings& assets = parts_->assetWarnings;
    // Checked last, so the recorded script is already saved when asset errors fail a strict run.
    if (options_.strict && assets.count() > 0) {
        error = std::to_string(assets.count()) + " asset error(s) with --strict, the first: " + assets.first();
        return false;
    }
    return true;
}

}  // namespace vcplay
