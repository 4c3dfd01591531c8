/*
 * Sets up the engine singletons for one run, drives them frame by frame and takes them down again.
 * The calls go in order: prepare(), launch(), startAt() if a named scene is wanted, then frame()
 * repeatedly. The engine, host, promotion server and app settings are global to the process, so
 * two sessions must not be alive at once. The destructor undoes the setup once prepare() has
 * completed.
 */
#include "game_session.h"

#include <cstdlib>
#include <filesystem>

#include "app/AppConfig.h"
#include "app/SceneCatalog.h"
#include "app/StartHook.h"
#include "host/PromotionServer.h"
#include "in_process_host.h"
#include "pack_locator.h"
#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/io/file_utils.h"
#include "stage/net/answer_delivery.h"
#include "stage/net/http_client.h"
#include "stage/platform/log.h"
#include "stage/platform/quit_request.h"

namespace vcplay {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    if (!prepared_) return;
    uninstallHost();
    stage::Director::destroyInstance();
    delete stage::Application::getInstance();
    stage::HttpClient::destroyInstance();
    stage::setFixedAnswerDelay(-1);
    setPromotionServer("");
    // The folder goes last, after the engine that was given its path.
    temp_.reset();
}

bool GameSession::prepare(const RunOptions& options, std::string& error) {
    pack_ = locatePack(options.packDir, error);
    if (pack_.empty()) return false;
    // The trailing '/' lets file names be appended directly, and GameRun's path aliases count on
    // it.
    if (pack_.back() != '/') pack_ += '/';

    if (options.writableDir.empty()) {
        temp_ = std::make_unique<TemporaryFolder>("velvetcrest-play");
        if (temp_->path().empty()) {
            error = "cannot make a temporary folder for the game's files";
            return false;
        }
        writable_ = temp_->path();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(options.writableDir, ec);
        if (!std::filesystem::is_directory(options.writableDir)) {
            error = "cannot use " + options.writableDir + " as the writable folder";
            return false;
        }
        // Made absolute so that a later change of working directory cannot move it, and tidied so
        // that it has one spelling: from /home/me, "out/../save" becomes "/home/me/save", and the
        // next step adds the '/'.
        writable_ = std::filesystem::absolute(options.writableDir).lexically_normal().string();
    }
    if (writable_.back() != '/') writable_ += '/';

    // Warnings and errors always reach standard error; the game's own diagnostics with --game-log.
    stage::Log::setPlatformLevel(options.gameLog ? stage::LogLevel::Debug : stage::LogLevel::Warning);
    // The seed is optional rather than zero for none, so --seed 0 still seeds.
    if (options.seed) srand48(*options.seed);

    stage::FileUtils* files = stage::FileUtils::getInstance();
    files->setResourceRoot(pack_);
    files->setWritablePath(writable_);

    stage::Director* director = stage::Director::getInstance();
    stage::View* view = stage::View::create("Velvetcrest");
    view->setFrameSize(options.screen.width, options.screen.height);
    // The design size stays 640 x 960 whatever the screen size, so script positions in design
    // units do not depend on --size.
    view->setDesignResolutionSize(640, 960, stage::ResolutionPolicy::EXACT_FIT);
    director->setView(view);
    director->setAnimationInterval(kFrame);
    // Counted in frames, not seconds: 6 frames of 1/30 s are 0.2 s of game time. The destructor
    // sets -1 again.
    stage::setFixedAnswerDelay(kAnswerFrames);
    if (!setPromotionServer(options.promotionServer)) {
        error = "cannot use " + options.promotionServer + " as the promotion server";
        return false;
    }
    installHost(options.adCloseDelay, options.bannerDelay);
    // The request is global; one left from before this run would make quitReason() report a quit
    // at once.
    stage::QuitRequest::clear();
    AppConfig config = AppConfig::current();
    // Starts from the current settings so that the gate is the one value changed here.
    config.grownUpGate = options.grownUpGate;
    AppConfig::set(config);
    prepared_ = true;
    return true;
}

bool GameSession::launch(std::string& error) {
    // The hook has to run first, because it makes the application that the next line fetches.
    velvetcrestStart();
    stage::Application* app = stage::Application::getInstance();
    if (!app) {
        error = "the start hook made no application";
        return false;
    }
    app->initSurfaceAttributes();
    // A launch step that reports success still counts as failed when no scene is running.
    if (!app->applicationDidFinishLaunching() || !stage::Director::getInstance()->getRunningScene()) {
        error = "the game's launch step ran no scene";
        return false;
    }
    return true;
}

bool GameSession::startAt(const std::string& sceneName, std::string& error) {
    stage::Scene* scene = createSceneByName(sceneName);
    if (!scene) {
        // Tells a known scene that failed to build from a name that does not exist.
        error = isSceneBuilt(sceneName) ? "the scene " + sceneName + " could not be created"
                                        : "no scene called " + sceneName + " (see --list-scenes)";
        return false;
    }
    // A fade of no length: the first scene leaves in the next frame, before its own timers run out.
    stage::Director::getInstance()->replaceScene(scene, 0.0f);
    return true;
}

// The step is constant, not measured, so game time does not follow the speed of the machine.
void GameSession::frame() { stage::Director::getInstance()->mainLoop(float(kFrame)); }

}  // namespace vcplay
