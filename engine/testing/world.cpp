/*
 * Runs the engine in-process for a test: the constructor resets the singletons and points them at
 * a new temporary folder, the input calls turn design points into screen points for PlatformInput,
 * and the read-back calls query the singletons. Nearly all state lives in those singletons and not
 * in the World, so use one World at a time: making a second ends the Director the first was using.
 * Touches are delivered at once, while frames run through step(), which advance() and drag() call.
 */
#include "stage/testing/world.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/input/platform_input.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/platform/quit_request.h"
#include "stage/platform/url_opener.h"
#include "stage/render/render_target.h"

namespace stage::testing {

namespace {
// The first match wins: the option, then a non-empty VC_PACK_DIR in the environment, then the
// macro of that name if the build defines it.
std::string resourceRootFor(const WorldOptions& options) {
    if (!options.resourceRoot.empty()) return options.resourceRoot;
    if (const char* env = std::getenv("VC_PACK_DIR"); env && *env) return env;
#ifdef VC_PACK_DIR
    return VC_PACK_DIR;
#else
    return "";
#endif
}

}  // namespace

World::World(WorldOptions options) : options_(std::move(options)) {
    Director::destroyInstance();  // whatever an earlier world or test left behind
    char pattern[] = "/tmp/vc-world-XXXXXX";
    // mkdtemp replaces the X's in `pattern` in place, so it has to be a writable array. When it
    // fails, writable_ stays empty and the destructor has no folder to remove.
    if (const char* dir = mkdtemp(pattern)) writable_ = std::string(dir) + "/";

    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(writable_);
    files->setResourceRoot(resourceRootFor(options_));
    Log::clear();
    UrlOpener::clear();
    QuitRequest::clear();
    AudioEngine::getInstance()->clearEvents();

    Director* director = Director::getInstance();
    View* view = View::create("test");
    view->setFrameSize(options_.screen.width, options_.screen.height);
    // The design space stays 640 x 960 whatever screen size was chosen. On a 320 x 480 screen the
    // two differ by a factor of 2, which is why input goes through toScreen().
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::EXACT_FIT);
    director->setView(view);
    director->setAnimationInterval(options_.frame);
    if (options_.attachScreen) {
        screen_ = std::make_unique<RenderTarget>();
        screen_->resize(int(options_.screen.width), int(options_.screen.height));
        director->setScreenTarget(screen_.get());
    }
}

World::~World() {
    Director::destroyInstance();
    // Freed only after the Director has ended, because the Director was given a raw pointer to it.
    screen_.reset();
    if (!writable_.empty()) {
        // With an error_code a failed removal is reported instead of thrown; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
}

// ---- time ----

void World::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(float(options_.frame));
}

void World::advance(double seconds) {
    // The small subtraction keeps rounding error from adding a frame: a quotient of 30.0000001
    // gives 30 frames, while 30.5 still gives 31.
    const int frames = int(std::ceil(seconds / options_.frame - 1e-6));
    step(frames);
}

double World::time() const { return Director::getInstance()->getTotalTime(); }

// ---- input ----

namespace {
PlatformInput* input() { return Director::getInstance()->getPlatformInput(); }
Vec2 toScreen(Vec2 design) { return Director::getInstance()->convertToUI(design); }
}  // namespace

void World::touchDown(Vec2 p, int finger) { input()->touchDown(finger, toScreen(p)); }
void World::touchMove(Vec2 p, int finger) { input()->touchMove(finger, toScreen(p)); }
void World::touchUp(Vec2 p, int finger) { input()->touchUp(finger, toScreen(p)); }
void World::touchCancel(Vec2 p, int finger) { input()->touchCancel(finger, toScreen(p)); }

void World::tap(Vec2 p, int finger) {
    touchDown(p, finger);
    touchUp(p, finger);
}

void World::drag(Vec2 from, Vec2 to, int steps, int finger) {
    touchDown(from, finger);
    for (int i = 1; i <= steps; ++i) {
        // A frame runs before each move, so no two moves share one. With 10 steps the fifth move
        // is at f = 0.5 and the tenth at f = 1, which is `to`. With 0 steps the loop is skipped
        // and the finger lifts at `to` without a move.
        step();
        const float f = float(i) / float(steps);
        touchMove(from + (to - from) * f, finger);
    }
    touchUp(to, finger);
}

void World::tapScreen(Vec2 pixels) { tap(Director::getInstance()->convertToGL(pixels)); }

Vec2 World::worldPositionOf(const Node* node) {
    return node ? node->convertToWorldSpace(node->getAnchorPointInPoints()) : Vec2::ZERO;
}

Vec2 World::worldCentreOf(const Node* node) {
    if (!node) return Vec2::ZERO;
    // The box is in the parent's space, so the parent converts it, not the node.
    const Rect box = node->getBoundingBox();
    const Vec2 centre(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
}

void World::tapNode(const Node* node) { tap(worldCentreOf(node)); }

void World::pressBack() { input()->backKey(); }
void World::enterBackground() { input()->enterBackground(); }
void World::enterForeground() { input()->enterForeground(); }

// ---- read back ----

Scene* World::scene() const { return Director::getInstance()->getRunningScene(); }

std::vector<std::string> World::effectsPlayed() const {
    std::vector<std::string> out;
    for (const AudioEvent& e : audio())
        if (e.call == "playEffect") out.push_back(e.file);
    return out;
}

bool World::effectPlayed(const std::string& file) const {
    for (const AudioEvent& e : audio())
        if (e.call == "playEffect" && e.file == file) return true;
    return false;
}

const std::vector<AudioEvent>& World::audio() const { return AudioEngine::getInstance()->events(); }
void World::clearAudio() { AudioEngine::getInstance()->clearEvents(); }
Settings& World::settings() const { return *Settings::getInstance(); }
std::vector<std::string> World::urlsOpened() const { return UrlOpener::opened(); }
std::vector<std::string> World::logLines() const { return Log::lines(); }
bool World::logged(const std::string& text) const { return Log::contains(text); }

Node* findPath(Node* root, const std::string& slashPath) {
    Node* n = root;
    std::size_t start = 0;
    // "a/b" looks up "a", sets start to 2, looks up "b" and breaks as no slash is left. Empty
    // parts are skipped, so "a//b" finds the same node and an empty path returns `root`. A missing
    // child makes n null and ends the loop.
    while (n && start <= slashPath.size()) {
        const std::size_t slash = slashPath.find('/', start);
        const std::string name =
            slashPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty()) n = n->getChildByName(name);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return n;
}

}  // namespace stage::testing
