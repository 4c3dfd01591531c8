#include "stage/director/director.h"

#include <deque>

#include "stage/audio/audio_engine.h"
#include "stage/core/main_thread_inbox.h"
#include "stage/core/scheduler.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/platform_input.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/platform/quit_request.h"
#include "stage/render/renderer.h"
#include "stage/render/render_target.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

namespace stage {

namespace {
Director* instance = nullptr;
const Size kDefaultDesign{640, 960};
// Frames are floats: 15 frames of 1/30 s may fall a hair short of 0.5 s.
constexpr double kFadeSlack = 1e-6;
}  // namespace

struct Director::Impl {
    Scheduler scheduler;
    EventDispatcher dispatcher;
    PlatformInput input;
    std::unique_ptr<Renderer> renderer;
    TextureCache textures;

    // The fade in progress: `outgoing` is shown for the first half, the
    // running (incoming) scene for the second, under a black layer.
    bool fading = false;
    RefPtr<Scene> outgoing;
    RefPtr<LayerColor> overlay;
    double fadeElapsed = 0;
    double fadeDuration = 0;
    std::uint64_t fadeStartFrame = 0;
    std::deque<std::pair<RefPtr<Scene>, float>> queued;
};

Director* Director::getInstance() {
    if (!instance) instance = new Director;
    return instance;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}

Director::~Director() = default;

void Director::destroyInstance() {
    Director* d = instance;
    if (!d) return;
    Impl& m = *d->impl_;
    if (const std::size_t dropped = MainThreadInbox::clear())
        log("Director: the engine ends; %zu tasks handed to its thread are dropped", dropped);
    m.queued.clear();
    if (m.outgoing) {
        RefPtr<Scene> old = std::move(m.outgoing);
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    if (d->running_) {
        RefPtr<Scene> running = d->running_;
        if (running->isRunning()) running->onExit();
        running->cleanup();
        d->running_.reset();
    }
    m.fading = false;
    m.overlay.reset();
    m.dispatcher.removeAllEventListeners();
    Device::setAccelerometerEnabled(false);
    m.scheduler.clear();
    // Releases may autorelease more; a few rounds settle it.
    for (int i = 0; i < 8 && AutoreleasePool::pendingCount() > 0; ++i) AutoreleasePool::drain();
    m.textures.removeAllTextures();
    d->view_.reset();
    instance = nullptr;
    delete d;
    SceneFile::clearCache();
    Settings::destroyInstance();
    FileUtils::destroyInstance();
    AudioEngine::destroyInstance();
    AutoreleasePool::drain();
}

void Director::setView(View* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : kDefaultDesign; }
Size Director::getWinSizeInPixels() const { return getWinSize(); }

Vec2 Director::convertToGL(Vec2 screenPoint) const {
    if (view_) return view_->screenToDesign(screenPoint);
    return Vec2(screenPoint.x, kDefaultDesign.height - screenPoint.y);
}

Vec2 Director::convertToUI(Vec2 designPoint) const {
    if (view_) return view_->designToScreen(designPoint);
    return Vec2(designPoint.x, kDefaultDesign.height - designPoint.y);
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logWarning("Director: runWithScene without a scene");
        return;
    }
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    if (running_ == scene) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float fadeDuration) {
    if (!scene) {
        logWarning("Director: replaceScene without a scene");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    Impl& m = *impl_;
    if (m.fading) {
        m.queued.emplace_back(scene, fadeDuration);
        return;
    }
    if (scene == running_.get()) {
        logWarning("Director: replaceScene with the running scene; ignored");
        return;
    }
    m.fading = true;
    m.fadeElapsed = 0;
    m.fadeDuration = fadeDuration > 0 ? fadeDuration : 0;
    m.fadeStartFrame = frames_;
    m.dispatcher.setTouchesEnabled(false);
    if (!m.overlay) {
        m.overlay = LayerColor::create(Color4B{0, 0, 0, 0});
        m.overlay->setGlobalZOrder(1e9f);  // over everything, global-z lifted nodes too
    }
    m.overlay->setOpacity(0);
    m.outgoing = running_;
    running_ = scene;
    m.outgoing->onExitTransitionDidStart();
    scene->onEnter();
}

bool Director::isInTransition() const { return impl_->fading; }

namespace {
void finishFade(Director::Impl& m, RefPtr<Scene> incoming) {
    // The new scene's pictures decoded during the fade: they are all there when it is alone.
    m.textures.finishDecoding();
    RefPtr<Scene> old = std::move(m.outgoing);
    m.fading = false;
    m.dispatcher.setTouchesEnabled(true);
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (incoming && incoming->isRunning()) incoming->onEnterTransitionDidFinish();
}
}  // namespace

// ---- the frame ----

void Director::stopAnimation() {
    animating_ = false;
    // The app may be stopped for good in the background: what the frames
    // handed to the background writer, and any change since, is on disk
    // before this returns.
    Settings::getInstance()->flush();
}

void Director::end() {
    stopAnimation();
    QuitRequest::request(0);
}

void Director::mainLoop(float dt) {
    // Work from other threads first, also while stopped: it may start the frames again.
    MainThreadInbox::drain();
    if (!animating_) return;
    ++frames_;
    totalTime_ += dt;
    Impl& m = *impl_;
    m.scheduler.update(dt);

    // A fade that began during this frame starts counting with the next one.
    if (m.fading && m.fadeStartFrame != frames_) {
        m.fadeElapsed += dt;
        const double half = m.fadeDuration / 2;
        const double p = m.fadeElapsed;
        const double alpha = half <= 0 ? 1.0 : p < half ? p / half : std::max(0.0, 1.0 - (p - half) / half);
        m.overlay->setOpacity(std::uint8_t(std::min(1.0, alpha) * 255 + 0.5));
        // The new scene's pictures, a share a frame, so that no frame of the fade takes them all.
        if (m.fadeDuration > 0) m.textures.settleShare(m.fadeElapsed / m.fadeDuration);
        if (m.fadeElapsed + kFadeSlack >= m.fadeDuration) {
            finishFade(m, running_);
            if (!m.fading && !m.queued.empty()) {
                auto [next, duration] = std::move(m.queued.front());
                m.queued.pop_front();
                replaceScene(next.get(), duration);
            }
        }
    }

    // Outside a fade a picture loaded this frame is there by its end, drawn or not.
    if (!m.fading) m.textures.finishDecoding();
    AutoreleasePool::drain();
    Settings::getInstance()->flushInBackground();
    if (screen_) drawScene(screen_);
}

void Director::drawScene(RenderTarget* target) {
    if (!target) return;
    Impl& m = *impl_;
    const Size win = getWinSize();
    target->scaleX = float(target->width) / win.width;
    target->scaleY = float(target->height) / win.height;
    Renderer* renderer = getRenderer();
    const bool firstHalf = m.fading && m.fadeElapsed < m.fadeDuration / 2;
    Scene* shown = firstHalf && m.outgoing ? m.outgoing.get() : running_.get();
    target->beginFrame(Color4B{0, 0, 0, 255});
    if (shown) shown->visit(renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    if (m.fading && m.overlay) m.overlay->visit(renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer->render(target);
    target->endFrame();
}

Scheduler* Director::getScheduler() const { return &impl_->scheduler; }
EventDispatcher* Director::getEventDispatcher() const { return &impl_->dispatcher; }
PlatformInput* Director::getPlatformInput() const { return &impl_->input; }
TextureCache* Director::getTextureCache() const { return &impl_->textures; }

Renderer* Director::getRenderer() const {
    if (!impl_->renderer) impl_->renderer = std::make_unique<Renderer>();
    return impl_->renderer.get();
}

}  // namespace stage
