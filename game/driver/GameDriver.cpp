/*
 * Runs the game inside a host program that supplies callbacks for log, sound, messages and
 * quitting. create calls start, which checks the configuration, prepares the engine, installs the
 * hooks and launches the first scene; if a step fails, the destructor undoes what was done, guided
 * by started_ and replacedBackend_. After that, step advances the game, the input calls go to the
 * director's platform input, and readFrame draws into screen_ and copies the picture out. The
 * engine objects are shared by the whole process, so only one driver may exist at a time.
 */
#include "driver/GameDriver.h"

#include <filesystem>
#include <system_error>

#include "app/AppConfig.h"
#include "app/StartHook.h"
#include "driver/HostAudioBackend.h"
#include "driver/HostMessageBackend.h"
#include "host/NDKHelper.h"
#include "host/NativeCallHandler.h"
#include "host/PhotoNotice.h"
#include "host/PromotionServer.h"
#include "stage/audio/audio_engine.h"
#include "stage/core/main_thread_inbox.h"
#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/input/platform_input.h"
#include "stage/io/file_utils.h"
#include "stage/net/http_client.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"
#include "stage/platform/quit_request.h"
#include "stage/platform/url_opener.h"

namespace {

namespace fs = std::filesystem;

// Has to match what velvetcrest_frame_interval reports, or game time drifts from the pace at which
// the host steps.
constexpr double kFrame = 1.0 / 30;
constexpr long kMaxSide = 8192;
// Comes to 9,830,400 pixels: 4096 x 2400 just fits, while 8192 x 8192 passes the side limit but
// fails here.
constexpr long kMaxPixels = 16L * 640 * 960;

// Clamps before the cast, so a number outside the range still gives a real level. The levels in
// between rely on both enumerations using the same numbers.
stage::LogLevel levelOf(int level) {
    if (level <= VELVETCREST_LOG_ERROR) return stage::LogLevel::Error;
    if (level >= VELVETCREST_LOG_DEBUG) return stage::LogLevel::Debug;
    return static_cast<stage::LogLevel>(level);
}

// A folder given by the host, as the engine takes it (ending in '/'); "" when it is not one.
std::string folderPath(const char* given, bool make) {
    if (!given || !*given) return "";
    std::error_code ec;
    // An error from creating the folder is not looked at here, because the directory check that
    // follows decides.
    if (make) fs::create_directories(given, ec);
    if (!fs::is_directory(given, ec)) return "";
    // Makes the path independent of the working directory: "../pack" seen from /opt/game becomes
    // "/opt/pack/" once the slash is added.
    std::string path = fs::absolute(given, ec).lexically_normal().string();
    if (path.empty()) return "";
    if (path.back() != '/') path += '/';
    return path;
}

// Appends the names directly, so dir must already end in a slash, as folderPath leaves it. Either
// folder is enough.
bool looksLikePack(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(dir + "scenes", ec) || fs::is_directory(dir + "misc", ec);
}

stage::PlatformInput* input() { return stage::Director::getInstance()->getPlatformInput(); }

}  // namespace

// The sides are tested before the product, which keeps it at no more than 67,108,864, within even
// a 32-bit long.
bool GameDriver::isScreenSizeAllowed(long width, long height) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// On failure the unique_ptr destroys the partly started driver, and its destructor does the
// cleaning up.
std::unique_ptr<GameDriver> GameDriver::create(const velvetcrest_config& config) {
    std::unique_ptr<GameDriver> driver(new GameDriver);
    if (!driver->start(config)) return nullptr;
    return driver;
}

bool GameDriver::start(const velvetcrest_config& config) {
    host_ = config.host;
    // The host's log first, so that whatever follows reaches it.
    if (host_.log) {
        // The sink shares ownership of this state, so a thread still holding the sink can check
        // the open flag after the driver is gone. The host's log is called under the lock, so
        // lines from different threads reach it one at a time.
        logForward_ = std::make_shared<LogForward>();
        stage::Log::setPlatformSink([host = host_, forward = logForward_](const stage::LogLine& line) {
            std::lock_guard lock(forward->mutex);
            if (forward->open) host.log(host.user, static_cast<int>(line.level), line.tag.c_str(), line.text.c_str());
        });
    }
    stage::Log::setPlatformLevel(levelOf(config.log_level));

    // The pack folder must already exist, whereas the writable one below is created when absent.
    const std::string pack = folderPath(config.pack_dir, false);
    if (pack.empty() || !looksLikePack(pack)) {
        stage::logError("driver: \"%s\" is not an asset pack's folder", config.pack_dir ? config.pack_dir : "");
        return false;
    }
    const std::string writable = folderPath(config.writable_dir, true);
    if (writable.empty()) {
        stage::logError("driver: \"%s\" cannot be used as the writable folder",
                        config.writable_dir ? config.writable_dir : "");
        return false;
    }
    if (!setPromotionServer(config.promotion_server ? config.promotion_server : "")) {
        stage::logError("driver: \"%s\" is not a promotion server's address", config.promotion_server);
        return false;
    }
    // From here the engine is ours to end.
    started_ = true;
    stage::Director::destroyInstance();  // whatever a run before left
    if (const std::size_t stale = stage::MainThreadInbox::clear())
        stage::log("driver: %zu messages handed in before the game was made are dropped", stale);
    while (!NDKHelper::GetSelectorList().empty()) NDKHelper::RemoveAtIndex(0);

    stage::FileUtils* files = stage::FileUtils::getInstance();
    files->setResourceRoot(pack);
    files->setWritablePath(writable);
    // Starts from the current configuration, so only the gate changes and the other settings keep
    // their values.
    AppConfig app = AppConfig::current();
    app.grownUpGate = config.grown_up_gate != 0;
    AppConfig::set(app);

    stage::Director* director = stage::Director::getInstance();
    stage::View* view = stage::View::create("Velvetcrest");
    view->setFrameSize(float(config.width), float(config.height));
    director->setView(view);
    screen_.resize(config.width, config.height);

    // When no backend is made, the platform's stays in use and replacedBackend_ stays false, so
    // the destructor does not swap in an empty one.
    if (auto backend = makeHostMessageBackend(host_)) {
        platformBackend_ = stage::HostTransport::exchangeBackend(std::move(backend));
        replacedBackend_ = true;
    }
    InstallNativeCallHandler();
    stage::AudioEngine::getInstance()->setBackend(makeHostAudioBackend(host_));
    stage::UrlOpener::setHook([host = host_](const std::string& url) {
        if (!host.open_url) {
            stage::logWarning("driver: the host opens no addresses; \"%s\" is not opened", url.c_str());
            return false;
        }
        return host.open_url(host.user, url.c_str()) != 0;
    });
    PhotoNotice::setHook([host = host_](const std::string& path) {
        if (host.photo_written) host.photo_written(host.user, path.c_str());
    });
    // A quit request left from an earlier run would otherwise make the first step report a quit.
    stage::QuitRequest::clear();
    stage::QuitRequest::setHook([host = host_](int status) {
        if (host.quit_requested) host.quit_requested(host.user, status);
    });

    // The start hook has to make the application that getInstance returns next. It runs after the
    // view, paths and hooks are in place, so the launch can use them.
    velvetcrestStart();
    stage::Application* app_ = stage::Application::getInstance();
    if (!app_) {
        stage::logError("driver: the start hook made no application");
        return false;
    }
    app_->initSurfaceAttributes();
    // Success needs both a true result and a running scene, since without a scene there is nothing
    // to step or draw.
    if (!app_->applicationDidFinishLaunching() || !director->getRunningScene()) {
        stage::logError("driver: the game's launch step ran no scene");
        return false;
    }
    return true;
}

// The engine is taken down before the host's hooks are removed, so whatever the scenes report
// while they are destroyed still reaches the host. When start failed before started_ was set, the
// engine part is skipped.
GameDriver::~GameDriver() {
    if (started_) {
        // The host's player hears its sounds stop.
        stage::AudioEngine::getInstance()->setBackend(nullptr);
        stage::Director::destroyInstance();
        delete stage::Application::getInstance();
        stage::HttpClient::destroyInstance();
        while (!NDKHelper::GetSelectorList().empty()) NDKHelper::RemoveAtIndex(0);
        setPromotionServer("");
    }
    if (replacedBackend_) stage::HostTransport::exchangeBackend(std::move(platformBackend_));
    stage::QuitRequest::setHook(nullptr);
    PhotoNotice::setHook(nullptr);
    stage::UrlOpener::setHook(nullptr);
    stage::Log::setPlatformSink(nullptr);
    stage::Log::setPlatformLevel(stage::LogLevel::Info);
    // A worker thread may still hold the sink: it calls the host no more once this returns.
    if (logForward_) {
        // Taking the lock waits for a log call already in progress, and later ones find the flag
        // closed.
        std::lock_guard lock(logForward_->mutex);
        logForward_->open = false;
    }
}

// A quit request does not cut the frame short or end the game; the result leaves the shutdown to
// the caller.
bool GameDriver::step() {
    stage::Director::getInstance()->mainLoop(float(kFrame));
    return stage::QuitRequest::requested();
}

std::uint64_t GameDriver::frames() const { return stage::Director::getInstance()->getFrameCount(); }

void GameDriver::touchDown(int finger, float x, float y) { input()->touchDown(finger, stage::Vec2(x, y)); }
void GameDriver::touchMove(int finger, float x, float y) { input()->touchMove(finger, stage::Vec2(x, y)); }
void GameDriver::touchUp(int finger, float x, float y) { input()->touchUp(finger, stage::Vec2(x, y)); }
void GameDriver::touchCancel(int finger, float x, float y) { input()->touchCancel(finger, stage::Vec2(x, y)); }
void GameDriver::backKey() { input()->backKey(); }
void GameDriver::enterBackground() { input()->enterBackground(); }
void GameDriver::enterForeground() { input()->enterForeground(); }

// View and screen_ change together, because the engine takes its frame size from the one and
// readFrame copies by the other.
void GameDriver::resize(int width, int height) {
    stage::Director::getInstance()->getView()->setFrameSize(float(width), float(height));
    screen_.resize(width, height);
}

// The caller provides at least stride * (height - 1) + width * 4 bytes, which
// velvetcrest_read_frame checks beforehand. At 640 x 960 with a stride of 2560 that is 2,457,600
// bytes.
void GameDriver::readFrame(std::uint8_t* rgba, std::size_t stride) {
    stage::Director::getInstance()->drawScene(&screen_);
    screen_.resolve();
    const std::size_t row = std::size_t(screen_.width) * 4;
    // The output starts with the top row: at a height of 960, y 0 copies source row 959. When
    // stride exceeds the row length, the bytes between rows are left untouched.
    for (int y = 0; y < screen_.height; ++y) {
        // The target's rows run bottom first.
        const std::uint8_t* from = screen_.pixels.data() + std::size_t(screen_.height - 1 - y) * row;
        std::uint8_t* to = rgba + std::size_t(y) * stride;
        for (std::size_t x = 0; x < row; x += 4) {
            // Premultiplied over the opaque black the screen is cleared to: as shown.
            to[x] = from[x];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x + 2];
            to[x + 3] = 255;
        }
    }
}
