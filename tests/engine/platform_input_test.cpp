// The platform's one way in: fingers as touches of their own, input that does
// not fit the touch life cycle, the back key, background and foreground.
#include "stage/input/platform_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using testing::World;

// A listener that claims every touch and notes "<phase><id>@x,y" in design units.
class PlatformInputTest : public ::testing::Test {
protected:
    // The world is a member, so the Director is set up before this body runs the scene and adds
    // the listener. Each callback holds its own copy of note, which writes to this fixture's heard
    // list; tests compare that list with the exact sequence they expect.
    PlatformInputTest() {
        Director::getInstance()->runWithScene(Scene::create());
        auto* l = EventListenerTouchOneByOne::create();
        auto note = [this](char phase, Touch* t) {
            const Vec2 p = t->getLocation();
            // Rounding hides float noise from the conversion to design units. Screen y runs the
            // other way: a finger at (100, 900) is noted at 960 - 900 = 60, as "d0@100,60".
            heard.push_back(phase + std::to_string(t->getId()) + "@" + std::to_string(int(std::lround(p.x))) + "," +
                            std::to_string(int(std::lround(p.y))));
        };
        // Returning true claims the touch; the moves and the end of a touch go to the listener
        // that claimed it.
        l->onTouchBegan = [note](Touch* t, Event*) {
            note('d', t);
            return true;
        };
        l->onTouchMoved = [note](Touch* t, Event*) { note('m', t); };
        l->onTouchEnded = [note](Touch* t, Event*) { note('u', t); };
        l->onTouchCancelled = [note](Touch* t, Event*) { note('c', t); };
        dispatcher()->addEventListenerWithFixedPriority(l, 1);
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    static PlatformInput* input() { return Director::getInstance()->getPlatformInput(); }

    // The 640 × 960 screen is the design window, upside down.
    World world;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// Two fingers overlap, and finger 0 lifts while 7 stays down, so an end must reach its own touch
// and leave the other alone. A cancel reports the point it was given: 960 - 470 = 490.
TEST_F(PlatformInputTest, EachFingerIsATouchOfItsOwnFromDownToUp) {
    input()->touchDown(0, {100, 900});
    input()->touchDown(7, {300, 500});
    EXPECT_EQ(input()->fingersDown(), (std::vector<int>{0, 7}));
    input()->touchMove(7, {310, 480});
    input()->touchUp(0, {110, 890});
    EXPECT_FALSE(input()->isDown(0));
    EXPECT_TRUE(input()->isDown(7));
    input()->touchCancel(7, {320, 470});
    // The id is free again: the next touch of finger 0 is a new one.
    input()->touchDown(0, {5, 955});
    EXPECT_EQ(heard, (Heard{"d0@100,60", "d7@300,460", "m7@310,480", "u0@110,70", "c7@320,490", "d0@5,5"}));
}

// One row of input that breaks the down, move, up order or carries an unusable point, with what
// the listener hears, the log line and whether finger 1 is still down afterwards.
struct Misfit {
    const char* name;
    std::function<void(PlatformInput&)> act;  // with finger 1 down at (200, 200)
    Heard heard;                              // after "d1@200,760"
    const char* logged;
    bool stillDown;  // finger 1
};

// Joins the fixture with its listener to the parameter interface, so each row gets a fresh world
// and an empty heard list.
class PlatformInputMisfit : public PlatformInputTest, public ::testing::WithParamInterface<Misfit> {};

TEST_P(PlatformInputMisfit, IsDroppedWithALogLineAndTheTouchesStayWhole) {
    const Misfit& c = GetParam();
    // Every row starts with a good touch, heard at 960 - 200 = 760, so the test also shows that
    // bad input leaves a running touch whole.
    input()->touchDown(1, {200, 200});
    c.act(*input());
    Heard want{"d1@200,760"};
    want.insert(want.end(), c.heard.begin(), c.heard.end());
    EXPECT_EQ(heard, want);
    EXPECT_TRUE(world.logged(c.logged)) << c.logged;
    EXPECT_EQ(input()->isDown(1), c.stillDown);
}

const float kNaN = std::nanf("");
const Misfit kMisfits[] = {
    {"MoveOfAFingerNotDown",
     [](PlatformInput& in) {
         in.touchMove(2, {1, 1});
     },
     {},
     "input: finger 2 moved while it was not down; dropped",
     true},
    {"UpOfAFingerNotDown",
     [](PlatformInput& in) {
         in.touchUp(2, {1, 1});
     },
     {},
     "input: up of finger 2, which is not down; dropped",
     true},
    {"CancelOfAFingerNotDown",
     [](PlatformInput& in) {
         in.touchCancel(2, {1, 1});
     },
     {},
     "input: cancel of finger 2, which is not down; dropped",
     true},
    {"DownAtANonFinitePoint",
     [](PlatformInput& in) {
         in.touchDown(2, {kNaN, 1});
     },
     {},
     "input: finger 2 came down at a point that is not finite; dropped",
     true},
    {"MoveToANonFinitePoint",
     [](PlatformInput& in) {
         // One bad coordinate is enough to drop the move; the touch stays down at its last good
         // point.
         in.touchMove(1, {1, INFINITY});
     },
     {},
     "input: finger 1 moved to a point that is not finite; dropped",
     true},
    {"UpAtANonFinitePointEndsWhereItWas",
     [](PlatformInput& in) {
         // An up is not dropped like a move, since the touch would then never end. It is reported
         // at the last good point, (200, 760) in design units.
         in.touchUp(1, {kNaN, kNaN});
     },
     {"u1@200,760"},
     "input: up of finger 1 at a point that is not finite; it ends where it was",
     false},
    {"DownOfAFingerStillDownEndsItsTouchFirst",
     [](PlatformInput& in) {
         // The old touch gets its up before the new down is heard, so downs and ups stay paired
         // for the listener. The new one lands at 960 - 400 = 560.
         in.touchDown(1, {400, 400});
     },
     {"u1@200,760", "d1@400,560"},
     "input: finger 1 came down again before it was up; its touch ends first",
     true},
};

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Input, PlatformInputMisfit, ::testing::ValuesIn(kMisfits),
                         [](const ::testing::TestParamInfo<Misfit>& p) { return std::string(p.param.name); });

TEST_F(PlatformInputTest, AFingerBeyondTheMostThatMayBeDownIsDropped) {
    // Fingers 0 to 15 fill all sixteen places. Only their downs are heard, and finger 99 gets in
    // once finger 0 has left one free.
    for (int f = 0; f < PlatformInput::kMaxFingers; ++f) input()->touchDown(f, {10, 10});
    input()->touchDown(99, {10, 10});
    EXPECT_FALSE(input()->isDown(99));
    EXPECT_EQ(heard.size(), std::size_t(PlatformInput::kMaxFingers));
    EXPECT_TRUE(world.logged("input: finger 99 came down with 16 fingers down already; dropped"));
    input()->touchUp(0, {10, 10});
    input()->touchDown(99, {10, 10});
    EXPECT_TRUE(input()->isDown(99));
}

TEST_F(PlatformInputTest, TheBackKeyIsPressedThenReleased) {
    std::vector<std::string> keys;
    auto* l = EventListenerKeyboard::create();
    // A "?" would show that the event came with some other key.
    l->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(k == KeyCode::KEY_BACK ? "pressed" : "?"); };
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(k == KeyCode::KEY_BACK ? "released" : "?"); };
    dispatcher()->addEventListenerWithFixedPriority(l, 2);
    // A single call has to produce both events, in this order.
    input()->backKey();
    EXPECT_EQ(keys, (std::vector<std::string>{"pressed", "released"}));
}

// Notes the trips in the order they arrive. The test hands the object to nobody, so constructing
// an Application is enough for it to receive the calls.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

TEST_F(PlatformInputTest, TheBackgroundCancelsTheTouchesAndEachTripReachesTheAppOnce) {
    CountingApp app;
    // Going to where the app already is must not reach it: this call leaves no "foreground" at the
    // front of the list, and the doubled calls below count once.
    input()->enterForeground();  // in the foreground already
    input()->touchDown(3, {50, 50});
    input()->touchDown(4, {60, 60});
    input()->enterBackground();
    input()->enterBackground();
    EXPECT_TRUE(input()->isInBackground());
    EXPECT_TRUE(input()->fingersDown().empty());
    input()->enterForeground();
    input()->enterForeground();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    // Nobody lifted the fingers, so the cancels come from entering the background, each at the
    // point where its finger was: 960 - 50 = 910 and 960 - 60 = 900.
    EXPECT_EQ(heard, (Heard{"d3@50,910", "d4@60,900", "c3@50,910", "c4@60,900"}));
}

}  // namespace
}  // namespace stage
