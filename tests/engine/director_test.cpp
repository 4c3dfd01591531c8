// Scene changes (first scene, fades, queued changes), the frame loop and
// shutting the engine down.
#include <gtest/gtest.h>

#include <vector>

#include "engine/temp_folder.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/touch.h"
#include "stage/platform/quit_request.h"
#include "stage/render/render_target.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using testing::World;
using testing::WorldOptions;

// One hook call; time is the director's total game time in seconds when the hook ran.
struct Event {
    std::string scene, hook;
    double time;
};

// A scene that records its life-cycle hooks with the game time.
class RecordingScene : public Scene {
public:
    // The scene is autoreleased, so it lives on only if the director or a parent retains it. It
    // keeps the bare log pointer, so the log has to outlive the scene, including the exit hooks
    // that run while the world is torn down.
    static RecordingScene* make(std::string name, std::vector<Event>* log) {
        auto* s = new RecordingScene;
        s->name_ = std::move(name);
        s->log_ = log;
        s->autorelease();
        return s;
    }
    // Each hook is recorded before the base class runs, so the log keeps the order in which the
    // hooks were called, even if the base call leads to further hooks.
    void onEnter() override {
        record("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Scene::onExit();
    }

private:
    void record(const char* hook) { log_->push_back({name_, hook, Director::getInstance()->getTotalTime()}); }
    std::string name_;
    std::vector<Event>* log_ = nullptr;
};

// Flattens the log to entries such as "A.enter", so that a whole sequence can be compared at once.
std::vector<std::string> hooks(const std::vector<Event>& log) {
    std::vector<std::string> out;
    for (const Event& e : log) out.push_back(e.scene + "." + e.hook);
    return out;
}

// Returns the time of the first match. A hook that never ran gives -1, which no game time equals,
// so the time checks fail instead of passing by accident.
double timeOf(const std::vector<Event>& log, const std::string& scene, const std::string& hook) {
    for (const Event& e : log)
        if (e.scene == scene && e.hook == hook) return e.time;
    return -1;
}

// Both hooks have run by the time runWithScene returns; no frame is stepped here.
TEST(Director, FirstSceneRunsWithoutTransition) {
    std::vector<Event> log;  // outlives the world, whose end exits the scenes
    World world;
    Director::getInstance()->runWithScene(RecordingScene::make("A", &log));
    EXPECT_EQ(hooks(log), (std::vector<std::string>{"A.enter", "A.entered"}));
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST(Director, FadeEntersAtStartFinishesAfterHalfASecond) {
    std::vector<Event> log;  // outlives the world, whose end exits the scenes
    World world;
    Director* d = Director::getInstance();
    d->runWithScene(RecordingScene::make("A", &log));
    world.step(3);
    // Drops A's entry hooks, so the log starts with the change under test.
    log.clear();
    const double start = world.time();
    d->replaceScene(RecordingScene::make("B", &log));
    EXPECT_EQ(hooks(log), (std::vector<std::string>{"A.exitStart", "B.enter"}));
    EXPECT_TRUE(d->isInTransition());
    // A default frame lasts 1/30 s: 14 frames make about 0.467 s, and the fifteenth reaches 0.5 s.
    world.step(14);
    EXPECT_EQ(log.size(), 2u) << "nothing more before 0.5 s";
    world.step();
    EXPECT_EQ(hooks(log), (std::vector<std::string>{"A.exitStart", "B.enter", "A.exit", "B.entered"}));
    EXPECT_NEAR(timeOf(log, "B", "entered") - start, 0.5, 1e-6);
    EXPECT_FALSE(d->isInTransition());
}

TEST(Director, ChangeAskedForDuringAFadeIsQueued) {
    std::vector<Event> log;  // outlives the world, whose end exits the scenes
    World world;
    Director* d = Director::getInstance();
    d->runWithScene(RecordingScene::make("A", &log));
    log.clear();
    d->replaceScene(RecordingScene::make("B", &log));
    world.step(5);
    // Five frames into the first fade, so ten more complete its fifteen. C must wait until B has
    // fully entered, then its own fade begins in that same frame.
    d->replaceScene(RecordingScene::make("C", &log));
    world.step(10);  // A → B ends here; B → C starts
    EXPECT_EQ(hooks(log),
              (std::vector<std::string>{"A.exitStart", "B.enter", "A.exit", "B.entered", "B.exitStart", "C.enter"}));
    // The second fade takes its full fifteen frames, counted from C's entry and not from the
    // moment C was asked for.
    world.step(15);
    EXPECT_EQ(d->getRunningScene()->isRunning(), true);
    EXPECT_EQ(hooks(log).back(), "C.entered");
    EXPECT_NEAR(timeOf(log, "C", "entered") - timeOf(log, "C", "enter"), 0.5, 1e-6);
    EXPECT_FALSE(d->isInTransition());
}

// The change is asked for by an action of the very scene that is being replaced, so the old scene
// must survive its own callback and be freed later, once the fade is over.
TEST(Director, ChangeFromAnActionCallbackCleansUpTheOldScene) {
    std::vector<Event> log;  // outlives the world, whose end exits the scenes
    World world;
    Director* d = Director::getInstance();
    Scene* a = RecordingScene::make("A", &log);
    Node* mover = Node::create();
    a->addChild(mover);
    // Weak pointers don't keep their nodes alive, so they show whether something else still does.
    WeakPtr<Node> weakMover(mover);
    WeakPtr<Scene> weakA(a);
    mover->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
    a->runAction(Sequence::create(
        {DelayTime::create(0.2f), CallFunc::create([&] { d->replaceScene(RecordingScene::make("B", &log)); })}));
    d->runWithScene(a);
    // At 1/30 s a frame this is six frames. The callback fires in the last of them, so B's entry
    // time equals the current time exactly.
    world.advance(0.2);
    const double asked = world.time();
    EXPECT_NEAR(timeOf(log, "B", "enter"), asked, 1e-9);
    world.advance(0.5);
    EXPECT_NEAR(timeOf(log, "B", "entered") - asked, 0.5, 1e-6);
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakMover.expired());  // its endless action was stopped with the scene
}

TEST(Director, NoTouchesDuringAFade) {
    World world;
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    Scene* next = Scene::create();
    Layer* layer = Layer::create();
    next->addChild(layer);
    int began = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true to claim it. Event is qualified
    // because the plain name would find the recording struct above.
    l->onTouchBegan = [&](Touch*, stage::Event*) { return ++began, true; };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    d->replaceScene(next);
    // The first tap comes before any frame of the fade, the second after fourteen of its fifteen
    // frames. Both must be ignored, although the new scene has already entered.
    world.tap(Vec2(320, 480));
    world.step(14);
    world.tap(Vec2(320, 480));
    EXPECT_EQ(began, 0);
    world.step();
    world.tap(Vec2(320, 480));
    EXPECT_EQ(began, 1);
}

TEST(Director, StoppedAnimationRunsNoFrames) {
    World world;
    Director* d = Director::getInstance();
    Scene* s = Scene::create();
    d->runWithScene(s);
    int ticks = 0;
    // An interval of 0 means a call in every frame, so ticks counts the frames that ran.
    s->schedule([&](float) { ++ticks; }, 0, "t");
    d->stopAnimation();
    // Steps taken while stopped don't advance the game time either, so no time is caught up later:
    // five steps after the restart give exactly five ticks.
    world.step(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(world.time(), 0.0);
    d->startAnimation();
    world.step(5);
    EXPECT_EQ(ticks, 5);
}

// Ending the engine stops its frames and hands the platform a quit request
// with status 0 (once); the process itself is left to the platform.
TEST(Director, EndStopsTheFramesAndAsksThePlatformToQuit) {
    World world;
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    std::vector<int> hooked;
    // The hook holds a reference to a local vector, so it has to be removed before that vector
    // goes out of scope.
    QuitRequest::setHook([&hooked](int status) { hooked.push_back(status); });
    EXPECT_FALSE(QuitRequest::requested());
    d->end();
    // The second call must not reach the hook again; hooked still holds a single 0.
    d->end();
    QuitRequest::setHook(nullptr);
    EXPECT_TRUE(QuitRequest::requested());
    EXPECT_EQ(QuitRequest::status(), 0);
    EXPECT_EQ(hooked, std::vector<int>{0});
    EXPECT_FALSE(d->isAnimating());
    world.step(3);
    EXPECT_EQ(world.time(), 0.0);
}

TEST(Director, ChangedSettingsAreWrittenEachFrameAndWhenTheFramesStop) {
    World world;
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    world.settings().setIntegerForKey("cLevel", 4);
    EXPECT_TRUE(world.settings().isDirty());
    world.step();
    EXPECT_FALSE(world.settings().isDirty());  // handed to the background writer

    // Going to the background: the frame's write has landed when stopAnimation
    // returns, and so has a change made after it, with no frame to write it.
    d->stopAnimation();
    // A clean dirty flag says only that the change was handed over. The file itself may be read
    // here because stopAnimation waits for the writer.
    EXPECT_NE(vc_test::readFile(world.settings().filePath()).find("\"cLevel\": 4"), std::string::npos);
    world.settings().setIntegerForKey("cLevel", 5);
    // The frames are already stopped, so this call has nothing to stop, yet it must still write
    // the pending change.
    d->stopAnimation();
    EXPECT_FALSE(world.settings().isDirty());
    EXPECT_NE(vc_test::readFile(world.settings().filePath()).find("\"cLevel\": 5"), std::string::npos);
}

TEST(Director, DestroyInstanceTearsEverythingDown) {
    // The log and the weak pointers are declared outside the inner block so that they can be
    // examined after the world has gone.
    std::vector<Event> log;
    WeakPtr<Scene> weakScene;
    WeakPtr<Node> weakNode;
    {
        World world;
        Director* d = Director::getInstance();
        Scene* s = RecordingScene::make("A", &log);
        Node* n = Node::create();
        s->addChild(n);
        // The endless action, the scheduled callback and the touch listener are three separate
        // ways for the engine to stay tied to the node. A reference left behind by any of them
        // could keep weakNode from expiring.
        n->runAction(RepeatForever::create(RotateBy::create(1, 10)));
        n->schedule([](float) {}, 0, "t");
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne::create(), n);
        d->runWithScene(s);
        d->replaceScene(RecordingScene::make("B", &log));  // a fade in progress too
        // Three of the fade's fifteen frames have run, so both scenes are still in use when the
        // world ends.
        world.step(3);
        weakScene = s;
        weakNode = n;
    }
    EXPECT_TRUE(weakScene.expired());
    EXPECT_TRUE(weakNode.expired());
    // B gets its exit hook although it never finished entering.
    EXPECT_EQ(hooks(log).back(), "B.exit");
    // A second world in the same process must start with a new director: no scene, no listeners
    // and time 0.
    World fresh;
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(Director::getInstance()->getTotalTime(), 0.0);
}

TEST(Director, DrawSceneMapsTheDesignWindowOntoTheTarget) {
    World world;
    Director::getInstance()->runWithScene(Scene::create());
    RenderTarget target;
    target.resize(320, 1920);
    Director::getInstance()->drawScene(&target);
    // The design window is 640 × 960, and each axis is scaled on its own: 320 / 640 = 0.5 and 1920
    // / 960 = 2.
    EXPECT_FLOAT_EQ(target.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(target.scaleY, 2.0f);
}

// The fade darkens the old scene to black over the first half, then
// uncovers the new one; global-z lifted nodes are covered too.
TEST(Director, FadeGoesThroughBlack) {
    WorldOptions options;
    options.screen = Size(64, 96);
    // Gives the director a screen target, from which the pixels are read below.
    options.attachScreen = true;
    options.frame = 0.025;  // the middle of the fade falls on a frame
    World world(options);
    Director* d = Director::getInstance();
    auto sceneOf = [](Color4B colour, float globalZ) {
        Scene* s = Scene::create();
        LayerColor* layer = LayerColor::create(colour);
        layer->setGlobalZOrder(globalZ);
        s->addChild(layer);
        return s;
    };
    RenderTarget* screen = d->getScreenTarget();
    ASSERT_NE(screen, nullptr);
    // The old scene is lifted to global z 10, so a cover drawn at an ordinary z would leave it
    // showing at full brightness.
    d->runWithScene(sceneOf(Color4B{255, 255, 255, 255}, 10));
    world.step();
    EXPECT_EQ(screen->pixel(32, 48), (Color4B{255, 255, 255, 255}));
    d->replaceScene(sceneOf(Color4B{255, 0, 0, 255}, 0));
    // The frame field counts the frames to step since the previous probe; it isn't a position
    // within the fade.
    struct Probe {
        int frame;
        int minGrey, maxGrey;  // red channel
    };
    // At 0.025 s a frame the fade takes 20 frames. A quarter of the way in, the white is half
    // covered, so red is about 255 / 2 = 127; it is 0 at the middle, about 127 again on the way
    // up, and 255 at the end.
    const Probe probes[] = {{5, 120, 135}, {5, 0, 0}, {5, 120, 135}, {5, 255, 255}};  // 0.125, 0.25, 0.375, 0.5 s in
    for (const Probe& p : probes) {
        world.step(p.frame);
        const Color4B c = screen->pixel(32, 48);
        EXPECT_GE(c.r, p.minGrey) << world.time();
        EXPECT_LE(c.r, p.maxGrey) << world.time();
    }
    // White and red share the same red channel, so the whole pixel is compared to prove that the
    // new scene is the one showing.
    EXPECT_EQ(screen->pixel(32, 48), (Color4B{255, 0, 0, 255}));
}

}  // namespace
}  // namespace stage
