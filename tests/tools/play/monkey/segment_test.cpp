// One scene's monkey play on stand-in scenes that answer the way a faulty or
// a sound scene could: the judgement reads the scene's state and the waits it
// scripted, not what the touches did.
#include <gtest/gtest.h>

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "monkey_segment.h"
#include "scenes/activities/ActivityCatalog.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"

namespace {

// Closes the touch gate at a touch and answers it as the case says; an
// endless wobble runs all along (no wait that ever ends).
class GateProbe : public loadAd {
public:
    // The first and last answers should be judged stuck, the two in the middle sound.
    enum class Answer { NeverOpens, OpensAfterAWait, OpensAfterTwoChainedWaits, HearsNoTouch };
    // The answer is a template argument because the catalog stores a plain function pointer
    // without parameters; each answer thus gets a function of its own.
    template <Answer A> static stage::Scene* createScene() { return SceneFactory::createScene<GateProbe>(A); }

protected:
    friend class ::SceneFactory;
    GateProbe() = default;
    using loadAd::init;
    bool init(Answer answer) {
        if (!loadAd::init()) return false;
        answer_ = answer;
        // Repeats every half second for as long as the scene lives, so a running action alone
        // cannot be taken as a sign that the scene will go on.
        runAction(stage::RepeatForever::create(
            stage::Sequence::create({stage::DelayTime::create(0.5f), stage::CallFunc::create([] {})})));
        // Returns before any listener is added. The gate stays open in this case, so the missing
        // listener is the only fault to find.
        if (answer == Answer::HearsNoTouch) return true;
        auto* listener = stage::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](stage::Touch*, stage::Event*) { return touched(); };
        stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

private:
    stage::FiniteTimeAction* waitThen(float seconds, std::function<void()> then) {
        return stage::Sequence::create({stage::DelayTime::create(seconds), stage::CallFunc::create(std::move(then))});
    }

    bool touched() {
        // While the gate is closed a touch is not claimed and starts no further wait, so the one
        // wait in progress is not extended.
        if (!isSceneTouchEnable()) return false;
        disableSceneTouch();
        // The callbacks run seconds later and hold the scene weakly, doing nothing if it is gone
        // by then.
        stage::WeakPtr<GateProbe> self(this);
        auto open = [self] {
            if (self) self->enableSceneTouch();
        };
        if (answer_ == Answer::OpensAfterAWait) runAction(waitThen(8, open));
        if (answer_ == Answer::OpensAfterTwoChainedWaits)
            runAction(waitThen(4, [self, open] {
                // The second wait is created only when the first ends. At the touch just 4 s are
                // scripted, though the gate stays closed for 8 s in all.
                if (self) self->runAction(self->waitThen(4, open));
            }));
        return true;
    }

    Answer answer_ = Answer::NeverOpens;
};

// While it lives, the first activity's scene is `make`.
std::vector<activity::ActivityInfo> rowsWithFirst(stage::Scene* (*make)()) {
    // Works on a copy of the catalog and changes only its first row.
    std::vector<activity::ActivityInfo> rows(activity::gameActivities().begin(), activity::gameActivities().end());
    rows[0].createScene = make;
    rows[0].requirements = nullptr;
    return rows;
}

TEST(MonkeySegment, AStuckSceneFailsByItsStateAndASoundOneWaitsOutWhatItScripted) {
    using Answer = GateProbe::Answer;
    struct Case {
        const char* what;
        stage::Scene* (*make)();
        const char* fault;  // nullptr: plays its budget
    } cases[] = {
        {"gate closed for good", &GateProbe::createScene<Answer::NeverOpens>, "(touch gate closed)"},
        {"no touch listener", &GateProbe::createScene<Answer::HearsNoTouch>, "(no touch listener)"},
        {"an 8 s wait", &GateProbe::createScene<Answer::OpensAfterAWait>, nullptr},
        {"two chained 4 s waits", &GateProbe::createScene<Answer::OpensAfterTwoChainedWaits>, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each pass of the loop, so a case's catalog ends with its pass.
        activity::CatalogOverride probe(rowsWithFirst(c.make));
        vcplay::PlayOptions options;
        options.renderNothing = true;
        vcplay::MonkeySegment segment(options, "GamePlaySceneHairWish", 3, 600);
        const bool played = segment.play();
        if (c.fault) {
            EXPECT_FALSE(played);
            EXPECT_NE(segment.fault().find("stuck: "), std::string::npos) << segment.fault();
            EXPECT_NE(segment.fault().find(c.fault), std::string::npos) << segment.fault();
            // Game time, not clock time: a stuck scene has to be reported early, well before the 8
            // s that the sound scenes wait.
            EXPECT_LT(segment.tally().gameTime, 3.0) << "found within the slack, not at the end";
        } else {
            EXPECT_TRUE(played) << segment.fault();
            EXPECT_GE(segment.tally().events, 600u);
            // Both sound scenes must come to 8 s, so two chained waits of 4 s count as one stretch
            // of refusal and not as two short ones.
            EXPECT_NEAR(segment.tally().refusal.seconds, 8.0, 0.1) << "the longest scripted wait";
        }
    }
}

}  // namespace
