#pragma once
// The director owns the running scene, the view, the scheduler, the event
// dispatcher, the renderer and the texture cache, and runs frames.
//
// A frame (mainLoop(dt)): posted main-thread tasks, the scheduler (timers,
// actions, timelines, particles), the scene-change machinery, the autorelease
// pool drain, the settings flush, then drawing when a screen target is attached.
//
// Scene changes: the first scene runs without a transition (it gets enter and
// entry-finished at once). Every later replaceScene is a fade through black of
// `duration` (0.5 s in the game): the incoming scene enters when the fade
// starts and gets entry-finished `duration` later; the outgoing scene gets
// exit-transition-start at the start and exits when the fade ends. A change
// asked for during a fade is queued and starts when the current one ends.
// Touches are not delivered during a fade.

#include <functional>
#include <memory>

#include "stage/core/ref.h"
#include "stage/director/view.h"
#include "stage/math/geometry.h"

namespace stage {

class EventDispatcher;
class PlatformInput;
class Renderer;
struct RenderTarget;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();
    // Tears down the running scene, scheduler, listeners, caches (end of the engine; tests).
    static void destroyInstance();

    View* getView() const { return view_.get(); }
    void setView(View* view);
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    float getContentScaleFactor() const { return 1.0f; }
    // Design window size (640 × 960) and the same in pixels at content scale 1.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Size getVisibleSize() const { return getWinSize(); }
    // Screen pixels (origin top left) → design units (origin bottom left) and back.
    Vec2 convertToGL(Vec2 screenPoint) const;
    Vec2 convertToUI(Vec2 designPoint) const;

    void runWithScene(Scene* scene);
    // Fade through black of `duration` seconds to `scene` (queued during a fade).
    void replaceScene(Scene* scene, float fadeDuration = 0.5f);
    Scene* getRunningScene() const { return running_.get(); }
    // True while a fade is in progress.
    bool isInTransition() const;

    // One frame of dt seconds (does nothing while the animation is stopped).
    void mainLoop(float dt);
    // Stops the frames (the app goes to the background). Changed settings are
    // written at once, since no frame will write them.
    void stopAnimation();
    void startAnimation() { animating_ = true; }
    // Stops the engine for good: the frames stop (settings written) and the
    // platform is asked to end the game with status 0 (platform/quit_request.h).
    void end();
    bool isAnimating() const { return animating_; }
    // Game time: the sum of the frames run so far.
    double getTotalTime() const { return totalTime_; }
    std::uint64_t getFrameCount() const { return frames_; }

    // Draws the running scene (and a fade in progress) into `target` at its size.
    void drawScene(RenderTarget* target);
    // Attaches a screen the frame loop draws into after each frame (null: headless, no drawing).
    void setScreenTarget(RenderTarget* target) { screen_ = target; }
    RenderTarget* getScreenTarget() const { return screen_; }

    Scheduler* getScheduler() const;
    EventDispatcher* getEventDispatcher() const;
    // Where the platform's touches, back key and life-cycle events come in (input/platform_input.h).
    PlatformInput* getPlatformInput() const;
    Renderer* getRenderer() const;
    TextureCache* getTextureCache() const;

    struct Impl;

private:
    Director();
    ~Director();
    RefPtr<View> view_;
    RefPtr<Scene> running_;
    bool displayStats_ = true;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    double totalTime_ = 0;
    std::uint64_t frames_ = 0;
    RenderTarget* screen_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

}  // namespace stage
