// The activity skeleton driven through a small activity of its own: a fixture
// scene file with the nodes the table names, and a row of the activity table
// with its files swapped for the fixture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/PhotoNotice.h"
#include "app/SceneCatalog.h"
#include "autoplay/SceneIdentity.h"
#include "base/SceneFactory.h"
#include "game/support/flow_support.h"
#include "game/support/probe_activities.h"
#include "game/support/opening_support.h"
#include "game/support/temp_assets.h"
#include "host/exitMenu.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/flow/LevelUp.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/io/file_utils.h"
#include "stage/render/screen_capture.h"
#include "stage/render/texture.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"
#include "stage/ui/menu.h"

namespace {

using stage::Director;
using stage::Vec2;
using stage::testing::World;

// The background fills the design area, because bg.png is 64 by 96 at scale 10, giving 640 by 960.
// The photo tests compare pixels with these colours exactly. The two must differ, or the second
// photo could not be told from the first.
constexpr stage::Color4B kFirstColour{200, 60, 120, 255};
constexpr stage::Color4B kSecondColour{40, 170, 90, 255};

// The small activity: counts what reaches its own hooks.
class SkeletonProbe : public ActivityScene {
public:
    // Both factories go through SceneFactory and run the constructor below, which reads the static
    // row. The row must therefore be filled before either is called.
    static SkeletonProbe* create() { return SceneFactory::createLayer<SkeletonProbe>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<SkeletonProbe>(); }

    // The row the next probe is made with.
    static inline activity::ActivityInfo row;

    // The arguments of one onItemArrived call, kept so a test can check them after the flight. The
    // target is a plain pointer that holds no reference, so use it while the scene is alive.
    struct Arrival {
        int category;
        std::string picture;
        stage::Sprite* target;
        int itemNumber;
    };

    // Grows when a touch gets past the controls to sceneTouchBegan. Zero after a tap means that a
    // control took the tap or that it was refused.
    int sceneTouches = 0;
    int entrySequences = 0;
    std::vector<Arrival> arrivals;
    // The layer's vertical scale and the controls' visibility when the screen was drawn for the photo.
    float scaleYAtCapture = -1;

    using ActivityScene::busy;
    using ActivityScene::captureButton;
    using ActivityScene::dressSparkleParticle;
    using ActivityScene::endSceneParticle;
    using ActivityScene::hintNode;
    using ActivityScene::homeButton;
    using ActivityScene::moveParticle;
    using ActivityScene::nextButton;
    using ActivityScene::photoFrame;
    using ActivityScene::photoFrameTimeline;
    using ActivityScene::photoPicture;
    using ActivityScene::princessNode;
    using ActivityScene::princessTimeline;
    using ActivityScene::princessTimelineB;
    using ActivityScene::rootNode;
    using ActivityScene::toolPanel;

protected:
    // The constructor is protected, so SceneFactory needs friendship to build the probe.
    friend class ::SceneFactory;
    SkeletonProbe() : ActivityScene(row) {}

    // Counts instead of playing anything, so the sounds and actions seen in the tests come from
    // the skeleton and not from a scene of its own.
    void startEntrySequence() override { ++entrySequences; }
    bool sceneTouchBegan(stage::Touch*, stage::Event*, const Vec2&) override {
        ++sceneTouches;
        return true;
    }
    // Called at the end of an item's flight. The arguments are stored in call order, so the size
    // of the list also shows whether the item has landed yet.
    void onItemArrived(int category, const std::string& picture, stage::Sprite* target, int itemNumber) override {
        arrivals.push_back({category, picture, target, itemNumber});
    }
};

// Looks at the scene's direct children and returns the first probe. A null scene gives null, as
// does a scene without a probe, so callers can pass on a failed creation unchecked.
SkeletonProbe* probeOf(stage::Scene* scene) {
    if (!scene) return nullptr;
    for (stage::Node* child : scene->getChildren())
        if (auto* probe = dynamic_cast<SkeletonProbe*>(child)) return probe;
    return nullptr;
}

// A table row with the fixture's files in place of the activity's own.
activity::ActivityInfo probeRow(int index) {
    // Works on a copy, so the activity table itself stays as it is. Button places, particle flags,
    // the next index and the other fields remain those of the real activity, which is what the
    // tests compare against.
    activity::ActivityInfo r = *activity::activityInfo(index);
    r.className = "SkeletonProbe";
    r.sceneFile = "probe.csb";
    r.princessFile = "probeGirl.csb";
    // A row without a tool panel keeps its null, so the probe for that activity must come up
    // without one too. Filling the names in regardless would hide that case.
    if (r.toolPanel) {
        r.toolPanel = "probeBtn";
        r.toolPanelFile = "probeBtn.csb";
    }
    return r;
}

// gtest needs unique suffixes made of letters, digits and underscores. The leading index also
// keeps the activity recognisable by number in the test output.
std::string indexName(int index) { return std::to_string(index) + "_" + activity::activityInfo(index)->className; }

// Returns the effects played after the first `from` ones; callers take the size of the list before
// acting. The clamp matters when the log has been cleared in between: with from at 5 and 2 effects
// left, the result is empty instead of starting past the end.
std::vector<std::string> effectsSince(const World& world, std::size_t from) {
    const std::vector<std::string> all = world.effectsPlayed();
    return std::vector<std::string>(all.begin() + long(std::min(from, all.size())), all.end());
}

// The straight-alpha colour of one pixel of a texture ((0, 0) top left).
stage::Color4B pixelOf(const stage::Texture2D* texture, int x, int y) {
    // Rows lie one after another from the top at four bytes a pixel. In a texture 640 wide, (320,
    // 4) starts at byte (4 * 640 + 320) * 4 = 11520. The coordinates are not checked, so they must
    // lie inside the texture.
    const std::uint8_t* p =
        texture->getPixels().data() + (std::size_t(y) * std::size_t(texture->getPixelsWide()) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Shared ground of the tests below: a temporary asset folder with the small activity's files and a
// world to run it in. A test calls enter() to look at the first frame, or start() to get a probe
// whose opening is over.
class ActivitySkeleton : public ::testing::Test {
protected:
    void SetUp() override {
        assets.picture("probe/bg.png", 64, 96, kFirstColour);
        assets.picture("probe/bg2.png", 64, 96, kSecondColour);
        assets.picture("probe/item.png", 40, 40, stage::Color4B{250, 220, 90, 255});
        assets.picture("probe/gift.png", 30, 30, stage::Color4B{90, 120, 250, 255});
        // The slot sits at (20, 10) inside a shelf at (100, 200), so it is drawn at (120, 210)
        // under an unmoved root. A flight that forgot to convert between the two spaces would
        // start in the wrong place. The target begins invisible so that an arrival can be seen to
        // show it.
        assets.text("probe.csb", R"({
          "root": {"name": "probe", "children": [
            {"name": "bg", "picture": "probe/bg.png", "anchor": [0, 0], "scale": 10},
            {"type": "instance", "name": "mainGirl", "file": "probeGirl.csb", "position": [320, 420]},
            {"type": "instance", "name": "girl", "file": "probeGirl.csb", "position": [320, 420]},
            {"type": "instance", "name": "indication", "file": "indication.csb", "position": [320, 300]},
            {"name": "probeBtn", "position": [500, 200], "children": [{"name": "btn_0", "picture": "probe/item.png"}]},
            {"name": "grid", "position": [320, 150]},
            {"name": "shelf", "position": [100, 200], "children": [{"name": "slot", "picture": "probe/item.png", "position": [20, 10]}]},
            {"name": "target", "picture": "probe/item.png", "position": [400, 600], "visible": false}
          ]},
          "animations": {"inComing": [0, 10]}
        })");
        // Needs the animation called "blinking", which the entry must leave looping. Its opacity
        // track moves the eyes, a child of the girl's own root.
        assets.text("probeGirl.csb", R"({
          "root": {"name": "girl", "children": [{"name": "eyes", "picture": "probe/item.png"}]},
          "animations": {"blinking": [0, 20], "action6": [20, 30]},
          "tracks": {"eyes": {"opacity": [[0, 255], [10, 0], [20, 255], [30, 0]]}}
        })");
        // The track drives btn_0, which is a child of probeBtn in probe.csb and not of this file's
        // root. The timeline therefore has something to move when it runs on the scene's node.
        assets.text("probeBtn.csb", R"({
          "root": {"name": "bar"},
          "animations": {"inComing": [0, 10]},
          "tracks": {"btn_0": {"scale": [[0, 0], [10, 1]]}}
        })");
        // The probe mixes its own files with the game's: indication.csb, for one, is not written
        // above and has to be found through these folders.
        stage::FileUtils* files = stage::FileUtils::getInstance();
        for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
            files->addSearchPath(path);
        files->addSearchPath(assets.root());
        // Many tests read the list of effects played, so sound is switched on before a scene
        // exists.
        world.settings().setBoolForKey("soundState", true);
    }

    // Runs the probe for activity `index` as the first scene (entered at once).
    SkeletonProbe* enter(int index) {
        // Must come before createScene(), since the probe's constructor reads the row. It also
        // replaces whatever row an earlier test left in the static member.
        SkeletonProbe::row = probeRow(index);
        stage::Scene* scene = SkeletonProbe::createScene();
        // A failed creation ends here with null, and the director is never handed a null scene.
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        world.step();
        return probeOf(scene);
    }
    // The same, once the exit dialog has opened the gate and the ad-loading overlay has gone.
    SkeletonProbe* start(int index) {
        SkeletonProbe* probe = enter(index);
        // A negative result means the opening did not finish. It becomes null, so the caller's
        // ASSERT_NE stops the test before it taps on a closed gate.
        if (probe && vc_test::stepPastOpening(world) < 0) return nullptr;
        return probe;
    }

    // Where a node of the probe is drawn, in design units.
    static Vec2 drawnAt(const stage::Node* node) { return World::worldCentreOf(node); }

    // The capture always writes to this one name, so a new photo replaces the last. One test puts
    // a folder here to make the writing fail.
    std::string photoPath() const { return world.writablePath() + ActivityScene::kPhotoFile; }

    // Declared before the world, so it is built first and destroyed last: the files are still
    // there while the world and its scenes are torn down.
    vc_test::TempAssets assets;
    World world;
};

// ---- creation and entering ----

class Entering : public ActivitySkeleton, public ::testing::WithParamInterface<int> {};

// Uses enter() and not start(), because the ad overlay and the closed gate belong to the opening
// and would be gone afterwards. Comparing with the real table row works because probeRow() changes
// nothing but names and files.
TEST_P(Entering, PlacesControlsParticlesAndTimelinesAsTheTableSays) {
    const activity::ActivityInfo& row = *activity::activityInfo(GetParam());
    SkeletonProbe* probe = enter(GetParam());
    ASSERT_NE(probe, nullptr);

    // Tells three kinds of missing button apart. A place that is not present has no sprite at all,
    // a Hidden one has a sprite that is not visible, and a ScaleZero one counts as visible but has
    // an empty box. The tap tests below rely on the difference.
    auto expectButton = [&](stage::Sprite* button, const activity::ButtonPlace& place, const char* what) {
        SCOPED_TRACE(what);
        if (!place.present) {
            EXPECT_EQ(button, nullptr);
            return;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getParent(), probe);
        EXPECT_EQ(button->getLocalZOrder(), 1);
        EXPECT_EQ(button->getPosition(), place.position);
        EXPECT_EQ(button->isVisible(), place.look != activity::ButtonLook::Hidden);
        EXPECT_EQ(button->getBoundingBox().isEmpty(), place.look == activity::ButtonLook::ScaleZero);
    };
    expectButton(probe->homeButton.get(), row.home, "home");
    expectButton(probe->nextButton.get(), row.next, "next");
    expectButton(probe->captureButton.get(), row.capture, "capture");
    ASSERT_NE(probe->getSoundButton(), nullptr);
    EXPECT_EQ(probe->getSoundButton()->getPosition(), row.soundButton);

    int particles = 0;
    // The slots pair a flag with a pointer to the member it governs, so this loop checks both
    // directions: a set flag must give a particle and a clear one must leave the member null.
    for (const ActivityScene::ParticleSlot& slot : ActivityScene::particleSlots()) {
        SCOPED_TRACE(slot.file);
        stage::ParticleSystem* particle = (probe->*slot.member).get();
        EXPECT_EQ(particle != nullptr, (row.particles & slot.flag) != 0);
        if (!particle) continue;
        ++particles;
        EXPECT_EQ(particle->getParent(), probe);
        EXPECT_EQ(particle->getLocalZOrder(), 6);
        EXPECT_EQ(particle->getPosition(), Vec2(320, 480));
        // Particles are made at creation but wait stopped; the flight, the photo and the hand-off
        // start them later.
        EXPECT_FALSE(particle->isActive());
    }
    // Guards the loop above against passing on a row where no particle was made at all.
    EXPECT_GE(particles, 3);

    // Each timeline attached once, to its own node.
    ASSERT_NE(probe->rootNode, nullptr);
    EXPECT_EQ(probe->rootNode->getParent(), probe);
    EXPECT_EQ(probe->rootNode->getNumberOfRunningActions(), 2u);
    ASSERT_NE(probe->princessNode, nullptr);
    // A running timeline counts as an action of its node. Rows with a single princess timeline
    // have one here, the others a second one for the blinking.
    EXPECT_EQ(probe->princessNode->getNumberOfRunningActions(), row.singlePrincessTimeline ? 1u : 2u);
    EXPECT_EQ(probe->hintNode != nullptr, row.handHint);
    if (probe->hintNode) { EXPECT_EQ(probe->hintNode->getNumberOfRunningActions(), 1u); }
    EXPECT_EQ(probe->toolPanel != nullptr, row.toolPanel != nullptr);
    if (probe->toolPanel) { EXPECT_EQ(probe->toolPanel->getNumberOfRunningActions(), 1u); }
    EXPECT_EQ(probe->photoFrame != nullptr, row.capture.present);
    if (probe->photoFrame) {
        EXPECT_EQ(probe->photoFrame->getLocalZOrder(), 3);
        EXPECT_NE(probe->photoPicture, nullptr);
    }

    // Entry finished: the voice, the blinking, the scene's own sequence.
    EXPECT_TRUE(world.effectPlayed("play_" + std::to_string(row.index) + ".mp3"));
    // Where the princess has two timelines the blinking runs on the B one; with a single timeline
    // it has to share the first, and B stays null.
    stage::Timeline* blinking =
        row.singlePrincessTimeline ? probe->princessTimeline.get() : probe->princessTimelineB.get();
    ASSERT_NE(blinking, nullptr);
    EXPECT_EQ(blinking->getCurrentAnimationName(), "blinking");
    EXPECT_TRUE(blinking->isLooping());
    if (row.singlePrincessTimeline) { EXPECT_EQ(probe->princessTimelineB, nullptr); }
    EXPECT_EQ(probe->entrySequences, 1);

    // The back key's dialog over the scene, the ad-loading overlay under it (not in shopping).
    const auto dialogs = std::count_if(probe->getChildren().begin(), probe->getChildren().end(), [](stage::Node* n) {
        // Type, local order and global order must all match. Local order 30 puts the dialog above
        // the ad overlay, which is at 9 in the same layer.
        return dynamic_cast<exitMenu*>(n) && n->getLocalZOrder() == 30 && n->getGlobalZOrder() == 10;
    });
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(probe->adOverlay() != nullptr, row.adOverlayAtCreation);
    if (probe->adOverlay()) { EXPECT_EQ(probe->adOverlay()->getLocalZOrder(), 9); }
    // The dialog closes the gate for the first 3 s, whatever the scene does with it.
    EXPECT_FALSE(probe->isSceneTouchEnable());
    // enter() has already run one frame, so this stops about one frame short of the gate time. The
    // two steps that follow carry the clock just past it, which pins the opening to within a
    // couple of frames.
    world.advance(exitMenu::kGateSeconds - 2 * world.frame());
    EXPECT_FALSE(probe->isSceneTouchEnable());
    world.step(2);
    EXPECT_TRUE(probe->isSceneTouchEnable());
}

INSTANTIATE_TEST_SUITE_P(Rows, Entering, ::testing::Values(0, 1, 3, 6, 7, 8, 9),
                         [](const auto& test) { return indexName(test.param); });

TEST_F(ActivitySkeleton, AMissingSceneFileFailsTheCreation) {
    SkeletonProbe::row = probeRow(6);
    // Changed after probeRow() so that the scene file is the one thing wrong with the row. The
    // static row stays broken after this test, which does no harm because the others fill it again
    // first.
    SkeletonProbe::row.sceneFile = "noSuchActivity.csb";
    EXPECT_EQ(SkeletonProbe::createScene(), nullptr);
    EXPECT_TRUE(world.logged("noSuchActivity.csb"));
}

// ---- declared nodes ----

// A probe whose nodes come from a declaration the test picks.
class DeclaredProbe : public ActivityScene {
public:
    static stage::Scene* createScene() { return SceneFactory::createScene<DeclaredProbe>(); }
    // Borrowed, not owned: the constructor hands this pointer on, so the declaration must be alive
    // while the scene is created. The test sets it just before and clears it right after.
    static inline const SceneNodes* declared = nullptr;
    // The order of the calls shows in the outside world: requirementsOf() lists the paths in the
    // same order. numbered() takes its count from the array, so shelves[2] stands for shelf/slot_0
    // and shelf/slot_1.
    static SceneNodes declare(const char* targetPath, NodeNeed need) {
        return SceneNodes::Of<DeclaredProbe>()
            .node(&DeclaredProbe::target, targetPath, need)
            .numbered(&DeclaredProbe::shelves, "shelf/slot_")
            .node(&DeclaredProbe::shelf, "shelf");
    }

    // The member's type is part of the requirement. A path that leads to a plain node, such as the
    // shelf, exists but cannot fill a Sprite member.
    stage::RefPtr<stage::Sprite> target;
    stage::RefPtr<stage::Node> shelves[2];
    stage::RefPtr<stage::Node> shelf;
    int initSceneNodesCalls = 0;

protected:
    friend class ::SceneFactory;
    // Shares SkeletonProbe's static row, so a test fills that one row for either probe class.
    DeclaredProbe() : ActivityScene(SkeletonProbe::row, declared) {}
    // Returns true so that the hook itself never fails the creation; a null scene must then come
    // from the declared nodes.
    bool initSceneNodes() override {
        ++initSceneNodesCalls;
        return true;
    }
};

// The outcome of the creation and the log line are separate columns, because an optional node that
// is missing leaves the scene standing yet is still logged.
struct Declared {
    const char* name;
    const char* targetPath;
    NodeNeed need;
    bool made;
    const char* logged;  // "" for no log line about the target
};

// gtest prints the parameter with this when a test fails, instead of dumping the bytes of the
// struct.
void PrintTo(const Declared& d, std::ostream* os) { *os << d.name; }

class DeclaredNodes : public ActivitySkeleton, public ::testing::WithParamInterface<Declared> {
protected:
    void SetUp() override {
        // The base goes first: it also writes a probe.csb, which would otherwise replace the one
        // below.
        ActivitySkeleton::SetUp();
        // Slots and shelf carry no picture and so are plain nodes, while the target is a sprite.
        // The cases of a wrong kind depend on that.
        assets.text("probe.csb", R"({
          "root": {"name": "probe", "children": [
            {"type": "instance", "name": "mainGirl", "file": "probeGirl.csb"},
            {"type": "instance", "name": "indication", "file": "indication.csb"},
            {"name": "probeBtn"},
            {"name": "shelf", "children": [{"name": "slot_0"}, {"name": "slot_1"}]},
            {"name": "target", "picture": "probe/item.png"}
          ]}
        })");
    }
};

TEST_P(DeclaredNodes, FillTheMembersOrFailTheCreationWithALogLine) {
    const Declared& c = GetParam();
    SkeletonProbe::row = probeRow(6);
    const SceneNodes nodes = DeclaredProbe::declare(c.targetPath, c.need);
    // The static member points at a local of this test. It is cleared as soon as the creation is
    // over, so no later probe can follow it to a dead object.
    DeclaredProbe::declared = &nodes;
    // The scene is never given to the director, so this reference is what keeps it alive for the
    // checks below.
    stage::RefPtr<stage::Scene> scene(DeclaredProbe::createScene());
    DeclaredProbe::declared = nullptr;

    EXPECT_EQ(scene != nullptr, c.made);
    // With an expected line, exactly one must appear, so a node reported twice fails as well.
    // Without one, the quoted path must not turn up in the log at all.
    if (*c.logged) {
        EXPECT_EQ(vc_test::countLogged(world, c.logged), 1);
    } else {
        EXPECT_EQ(vc_test::countLogged(world, "\"" + std::string(c.targetPath) + "\""), 0);
    }
    if (!scene) return;
    auto* probe = dynamic_cast<DeclaredProbe*>(sceneLayerOf(scene.get()));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->initSceneNodesCalls, 1);
    // The member is filled exactly when nothing was logged; an optional node of the wrong kind
    // leaves it null just like a missing one.
    EXPECT_EQ(probe->target != nullptr, *c.logged == '\0');
    ASSERT_NE(probe->shelf, nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(probe->shelves[i], nullptr);
        EXPECT_EQ(probe->shelves[i]->getName(), "slot_" + std::to_string(i));
        EXPECT_EQ(probe->shelves[i]->getParent(), probe->shelf.get());
    }
}

// Needed and Optional log the same words and differ in whether the scene is made. "gone" names no
// node, while "shelf" and "shelf/slot_1" name nodes that are not sprites.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredNodes,
    ::testing::Values(
        Declared{"AllThere", "target", NodeNeed::Needed, true, ""},
        Declared{"NeededMissing", "gone", NodeNeed::Needed, false, "activity 6: no node \"gone\" in \"probe.csb\""},
        Declared{"OptionalMissing", "gone", NodeNeed::Optional, true, "activity 6: no node \"gone\" in \"probe.csb\""},
        Declared{"NeededOfAnotherKind", "shelf", NodeNeed::Needed, false,
                 "activity 6: node \"shelf\" in \"probe.csb\" is not of the kind the scene needs"},
        Declared{"OptionalOfAnotherKind", "shelf/slot_1", NodeNeed::Optional, true,
                 "activity 6: node \"shelf/slot_1\" in \"probe.csb\" is not of the kind the scene needs"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ActivitySkeleton, RequirementsListTheRowsNodesAndTheDeclaredOnes) {
    const SceneNodes nodes = DeclaredProbe::declare("target", NodeNeed::Needed);
    // Takes the real table row, not the fixture's, so the names expected below are those of the
    // game's own files. No scene is built for this.
    const AssetRequirements r = ActivityScene::requirementsOf(*activity::activityInfo(6), &nodes);
    EXPECT_EQ(r.scene, "GamePlaySceneHairColor");
    ASSERT_EQ(r.sceneFiles.size(), 3u);
    EXPECT_EQ(r.sceneFiles[0].file, "hairColor.csb");
    // The row's own nodes come first, then the declared ones in order of declaration, with the
    // numbered entry spread into one path per array element.
    EXPECT_EQ(r.sceneFiles[0].nodePaths, (std::vector<std::string>{"mainGirl", "hairColorBtn", "indication", "target",
                                                                   "shelf/slot_0", "shelf/slot_1", "shelf"}));
    EXPECT_EQ(r.sceneFiles[1].file, "princessHairColor.csb");
    EXPECT_EQ(r.sceneFiles[2].file, "hairColorBtn.csb");

    // Shopping has neither tool panel nor hint.
    const AssetRequirements shop = ActivityScene::requirementsOf(*activity::activityInfo(1), nullptr);
    // A null declaration is allowed and adds no paths. Without a tool panel its file drops out
    // too, leaving the scene and the princess.
    ASSERT_EQ(shop.sceneFiles.size(), 2u);
    EXPECT_EQ(shop.sceneFiles[0].nodePaths, std::vector<std::string>{"mainGirl"});
}

// ---- the shared head of the touch-began handler ----

struct Refusal {
    const char* name;
    int index;
    // Runs after the opening is over and the gate is open again, so the state it sets is the one
    // reason left for refusing the tap.
    void (*prepare)(SkeletonProbe*);
    // Where to tap: the centre of this control.
    stage::Node* (*at)(SkeletonProbe*);
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class TouchRefused : public ActivitySkeleton, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TouchRefused, NeitherButtonsNorTheSceneReact) {
    const Refusal& c = GetParam();
    SkeletonProbe* probe = start(c.index);
    ASSERT_NE(probe, nullptr);
    c.prepare(probe);
    stage::Scene* before = world.scene();
    const int cLevel = world.settings().getIntegerForKey("cLevel", -1);
    const std::size_t played = world.effectsPlayed().size();

    stage::Node* target = c.at(probe);
    ASSERT_NE(target, nullptr);
    // The position is in the parent's space, and the tap needs world space. Converting keeps the
    // tap on the control whatever the layer's scale is.
    world.tap(target->getParent()->convertToWorldSpace(target->getPosition()));
    // Other tests see a change of scene within this same 0.6 s, so one that was wrongly started by
    // the tap would show by now.
    world.advance(0.6);

    EXPECT_EQ(world.scene(), before);
    EXPECT_EQ(probe->sceneTouches, 0);
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), cLevel);
    EXPECT_EQ(effectsSince(world, played), std::vector<std::string>{});
    // Shows that the dispatcher still has listeners, so the silence above is not simply down to
    // nobody listening.
    EXPECT_GT(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchRefused,
    ::testing::Values(Refusal{"GateClosedHome", 6, [](SkeletonProbe* p) { p->disableSceneTouch(); },
                              [](SkeletonProbe* p) -> stage::Node* { return p->homeButton.get(); }},
                      Refusal{"GateClosedNext", 6, [](SkeletonProbe* p) { p->disableSceneTouch(); },
                              [](SkeletonProbe* p) -> stage::Node* { return p->nextButton.get(); }},
                      Refusal{"BusyHome", 6, [](SkeletonProbe* p) { p->busy = true; },
                              [](SkeletonProbe* p) -> stage::Node* { return p->homeButton.get(); }},
                      Refusal{"BusyCapture", 6, [](SkeletonProbe* p) { p->busy = true; },
                              [](SkeletonProbe* p) -> stage::Node* { return p->captureButton.get(); }}),
    [](const auto& test) { return std::string(test.param.name); });

// Names a button whose row gives it the look ScaleZero, and how to reach it on the probe.
struct ScaleZeroButton {
    const char* name;
    int index;
    stage::Node* (*button)(SkeletonProbe*);
};

void PrintTo(const ScaleZeroButton& b, std::ostream* os) { *os << b.name; }

class ScaleZero : public ActivitySkeleton, public ::testing::WithParamInterface<ScaleZeroButton> {};

// An empty box contains no point, so the button cannot take the tap and the scene's own handler
// gets it.
TEST_P(ScaleZero, TheTapGoesThroughToTheScene) {
    SkeletonProbe* probe = start(GetParam().index);
    ASSERT_NE(probe, nullptr);
    // Opens the gate explicitly, so that a tap that fails to arrive can be blamed on the button
    // alone.
    probe->enableSceneTouch();
    stage::Node* button = GetParam().button(probe);
    ASSERT_NE(button, nullptr);
    const std::size_t played = world.effectsPlayed().size();
    // The button's own position serves as a world position because it is a child of the layer and
    // the layer is not squeezed in this test.
    world.tap(button->getPosition());
    EXPECT_EQ(probe->sceneTouches, 1);
    EXPECT_EQ(effectsSince(world, played), std::vector<std::string>{});
    // Taking a photo closes the gate, so an open gate confirms that the capture did not start.
    EXPECT_TRUE(probe->isSceneTouchEnable());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScaleZero,
    ::testing::Values(
        ScaleZeroButton{"HairWishCapture", 0, [](SkeletonProbe* p) -> stage::Node* { return p->captureButton.get(); }},
        ScaleZeroButton{"CrownMakingCapture", 9,
                        [](SkeletonProbe* p) -> stage::Node* { return p->captureButton.get(); }},
        ScaleZeroButton{"CrownMakingNext", 9, [](SkeletonProbe* p) -> stage::Node* { return p->nextButton.get(); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ActivitySkeleton, HomeLeavesForTheSelection) {
    SkeletonProbe* probe = start(6);
    ASSERT_NE(probe, nullptr);
    stage::Scene* before = world.scene();
    // An action far longer than the test. It cannot end by itself in time, so a count of zero
    // after the tap proves that leaving stopped it.
    probe->runAction(stage::DelayTime::create(10));
    world.clearAudio();
    world.tapNode(probe->homeButton.get());

    EXPECT_EQ(probe->sceneTouches, 0);
    ASSERT_FALSE(world.effectsPlayed().empty());
    EXPECT_EQ(world.effectsPlayed().front(), "sounds/selection.mp3");
    ASSERT_FALSE(world.audio().empty());
    // Stopping the effects has to come before the selection sound; the other way round, the click
    // would be cut off as well.
    EXPECT_EQ(world.audio().front().call, "stopAllEffects");
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    world.advance(0.6);
    // Which branch applies depends on the assets at hand. Where the selection cannot be made, the
    // old scene must stay in place.
    if (world.logged("createScene: no scene")) {
        EXPECT_EQ(world.scene(), before);  // the selection could not be made from this pack
    } else {
        EXPECT_EQ(sceneNameOf(world.scene()), "GamePlaySceneSelection");
    }
}

struct NextCase {
    int index;
    int next;
};

void PrintTo(const NextCase& c, std::ostream* os) { *os << c.index << " to " << c.next; }

class NextButton : public ActivitySkeleton, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButton, StoresTheNextIndexAndRunsThatActivity) {
    const NextCase& c = GetParam();
    // Lives to the end of the test, since the change of scene happens after the tap and still
    // needs the catalogue of probes.
    vc_test::ProbeCatalog probes;
    SkeletonProbe* probe = start(c.index);
    ASSERT_NE(probe, nullptr);
    probe->enableSceneTouch();
    // Starts from the activity's own index, so finding c.next afterwards proves that the tap wrote
    // it.
    world.settings().setIntegerForKey("cLevel", c.index);
    world.tapNode(probe->nextButton.get());
    // Read before time moves on: the index is stored by the tap itself, ahead of the change of
    // scene that the 0.6 s below allow for.
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), c.next);
    EXPECT_TRUE(world.effectPlayed("sounds/selection.mp3"));
    EXPECT_EQ(probe->sceneTouches, 0);
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Activities, NextButton,
                         ::testing::Values(NextCase{0, 1}, NextCase{1, 2}, NextCase{2, 3}, NextCase{3, 4},
                                           NextCase{4, 5}, NextCase{5, 6}, NextCase{6, 7}, NextCase{7, 8},
                                           NextCase{8, 9}),
                         [](const auto& test) { return indexName(test.param.index); });

TEST_F(ActivitySkeleton, NextTowardsAnActivityNotBuiltKeepsTheSceneAnswering) {
    // Marks activity 7, the next one after 6, as not built, for the length of this test.
    activity::CatalogOverride withoutMakeUp(vc_test::probeRows({7}));
    SkeletonProbe* probe = start(6);
    ASSERT_NE(probe, nullptr);
    probe->enableSceneTouch();
    stage::Scene* before = world.scene();
    world.settings().setIntegerForKey("cLevel", 6);
    world.tapNode(probe->nextButton.get());
    // The check for availability comes before the index is stored. Otherwise the setting would say
    // 7 while activity 6 is still on the screen.
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 6);
    EXPECT_TRUE(world.logged("activity 7 is not available"));
    world.advance(0.6);
    EXPECT_EQ(world.scene(), before);
    // Home still leaves for the selection.
    world.tapNode(probe->homeButton.get());
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningSceneName(), "GamePlaySceneSelection");
}

// ---- the photo step ----

class PhotoStep : public ActivitySkeleton {
protected:
    // Hair colouring: its capture button is hidden, yet it takes the photo.
    SkeletonProbe* startSqueezed() {
        SkeletonProbe* probe = start(6);
        if (!probe) return nullptr;
        // A banner of 192 of 960 pixels: the layer shrinks to 0.8 towards its bottom edge.
        world.settings().setBoolForKey("scaleY", true);
        world.settings().setIntegerForKey("adData", 192);
        // Reads the two settings above, so it has to come after them; the layer does not follow a
        // later change by itself in this test.
        probe->setSceneScale(probe);
        return probe;
    }

    // The tap's frame, then the frames up to the capture's callback.
    void stepToPhotoCallback() { world.step(1 + stage::kCaptureCallbackFrames); }

    // Decodes the file afresh on each call instead of asking the texture cache, so the test sees
    // what is really on disk. Null means that there was no readable photo.
    stage::RefPtr<stage::Texture2D> photoFile() const {
        return stage::RefPtr<stage::Texture2D>(stage::Texture2D::createFromPngFile(photoPath()));
    }
};

// Follows one photo from the tap to the restoring: sound, controls away, scale back to 1, file
// written, frame played, then everything returned and squeezed again.
TEST_F(PhotoStep, OnASqueezedLayerTheHiddenButtonTakesAnUnsqueezedPhoto) {
    SkeletonProbe* probe = startSqueezed();
    ASSERT_NE(probe, nullptr);
    ASSERT_FLOAT_EQ(probe->getScaleY(), 0.8f);
    ASSERT_FALSE(probe->captureButton->isVisible());

    // Where the button is drawn is not where its unsqueezed position would be.
    const Vec2 drawn = drawnAt(probe->captureButton.get());
    // The squeeze keeps the bottom edge in place, so a height of 880 is drawn at 880 * 0.8 = 704.
    EXPECT_NEAR(drawn.y, 880 * 0.8f, 0.01f);
    // The button's unsqueezed place. Converted into the layer, height 880 becomes 880 / 0.8 =
    // 1100, well above the button, so the tap falls through to the scene.
    world.tap(Vec2(250, 880));
    EXPECT_FALSE(world.effectPlayed("sounds/camera.mp3"));
    EXPECT_EQ(probe->sceneTouches, 1);

    world.clearAudio();
    world.tap(drawn);
    // Compares the whole list, so an extra sound or a different order fails too.
    EXPECT_EQ(world.effectsPlayed(), (std::vector<std::string>{"sounds/camera.mp3", "sounds/completion.mp3"}));
    EXPECT_FALSE(probe->isSceneTouchEnable());
    // The scale is already back at 1 on the tap, before the screen is captured; later would put
    // the squeezed layer into the photo.
    EXPECT_FLOAT_EQ(probe->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(probe->getScaleY(), 1.0f);
    for (stage::Node* control :
         {static_cast<stage::Node*>(probe->homeButton.get()), static_cast<stage::Node*>(probe->nextButton.get()),
          static_cast<stage::Node*>(probe->captureButton.get()), static_cast<stage::Node*>(probe->getSoundMenu())})
        EXPECT_FALSE(control->isVisible());
    // The tap empties the texture cache. The photo is always saved under the same name, so a
    // texture kept under it could show the previous photo.
    EXPECT_EQ(Director::getInstance()->getTextureCache()->size(), 0u);

    stepToPhotoCallback();
    // The photo was drawn at scale 1: its top rows show the scene, not the black band above it.
    stage::RefPtr<stage::Texture2D> photo = photoFile();
    ASSERT_NE(photo, nullptr);
    // At scale 0.8 the layer would reach 768 of 960 rows and leave the top 192 empty. Row 4 lies
    // in that band, so it has the background's colour only if the squeeze was lifted.
    EXPECT_EQ(pixelOf(photo.get(), 320, 4), kFirstColour);
    EXPECT_EQ(pixelOf(photo.get(), 320, 955), kFirstColour);
    EXPECT_EQ(probe->photoFrameTimeline->getCurrentAnimationName(), "snap");

    // Restored 3.5 s after the capture, squeezed again.
    world.advance(3.3);
    // 3.3 s after the callback the step is still going on; the 0.3 s below bring it to 3.6 s, past
    // the 3.5 s of the restoring.
    EXPECT_FALSE(probe->isSceneTouchEnable());
    EXPECT_FALSE(probe->homeButton->isVisible());
    world.advance(0.3);
    EXPECT_TRUE(probe->isSceneTouchEnable());
    // The capture button is in the list although it was hidden before the photo: restoring shows
    // the four controls rather than giving each its former state back.
    for (stage::Node* control :
         {static_cast<stage::Node*>(probe->homeButton.get()), static_cast<stage::Node*>(probe->nextButton.get()),
          static_cast<stage::Node*>(probe->captureButton.get()), static_cast<stage::Node*>(probe->getSoundMenu())})
        EXPECT_TRUE(control->isVisible());
    EXPECT_FLOAT_EQ(probe->getScaleY(), 0.8f);
    EXPECT_TRUE(probe->endSceneParticle->isActive());
}

TEST_F(PhotoStep, TheFrameShowsEachNewPhotoAlthoughTheNameStaysTheSame) {
    SkeletonProbe* probe = start(5);  // back hair styling: capture shown
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(probe->photoPicture, nullptr);
    // Measured before the first photo, because a new texture of another size could change the box.
    // It is the reference for the size checks at the end.
    const stage::Rect frameBox = probe->photoPicture->getBoundingBox();
    auto* bg = dynamic_cast<stage::Sprite*>(probe->rootNode->getChildByName("bg"));
    ASSERT_NE(bg, nullptr);

    // Takes one photo and returns a colour from the picture in the frame. It has to wait out the
    // whole step before returning, or the next tap would meet a closed gate.
    auto photograph = [&] {
        world.tapNode(probe->captureButton.get());
        stepToPhotoCallback();
        stage::Texture2D* shown = probe->photoPicture->getTexture();
        EXPECT_NE(shown, nullptr);
        // Half way across and a quarter down. On a photo of 640 by 960 that is (320, 240), design
        // height 720, clear of the princess at 420. A null texture yields a default colour, so the
        // comparison fails instead of the test crashing.
        const stage::Color4B centre =
            shown ? pixelOf(shown, shown->getPixelsWide() / 2, shown->getPixelsHigh() / 4) : stage::Color4B{};
        world.advance(3.6);
        return centre;
    };
    std::vector<std::string> told;  // what a host app hears
    // The hook holds a reference to the local list, so it must be taken off again before the list
    // goes out of scope.
    PhotoNotice::setHook([&](const std::string& path) { told.push_back(path); });
    EXPECT_EQ(photograph(), kFirstColour);
    // Changes the scene between the photos. If the frame kept the old texture, the second call
    // would still return the first colour.
    bg->setTexture("probe/bg2.png");
    EXPECT_EQ(photograph(), kSecondColour);
    PhotoNotice::setHook(nullptr);
    // One notice per photo, both with the same path: a listener cannot tell the photos apart by
    // name.
    EXPECT_EQ(told, (std::vector<std::string>{photoPath(), photoPath()}));

    // Drawn at the frame's size, whatever the photo's.
    const stage::Rect box = probe->photoPicture->getBoundingBox();
    EXPECT_NEAR(box.size.width, frameBox.size.width, 0.01f);
    EXPECT_NEAR(box.size.height, frameBox.size.height, 0.01f);
}

TEST_F(PhotoStep, AFailedCaptureRestoresAfterAFifthOfASecondAndShowsNothing) {
    SkeletonProbe* probe = startSqueezed();
    ASSERT_NE(probe, nullptr);
    // A folder where the photo should go: the file cannot be written.
    std::filesystem::create_directories(photoPath());
    // Kept for comparing addresses at the end: a failed capture must leave the very same texture
    // in the frame.
    stage::Texture2D* before = probe->photoPicture->getTexture();

    bool told = false;
    PhotoNotice::setHook([&](const std::string&) { told = true; });
    world.tapNode(probe->captureButton.get());
    ASSERT_TRUE(world.effectPlayed("sounds/camera.mp3"));
    stepToPhotoCallback();
    PhotoNotice::setHook(nullptr);
    EXPECT_FALSE(told) << "no photo was written";
    EXPECT_TRUE(world.logged("captureScreen"));
    // An empty name means that no animation was started, so the frame does not snap without a
    // photo to show.
    EXPECT_EQ(probe->photoFrameTimeline->getCurrentAnimationName(), "");
    world.advance(0.1);
    // Brackets the short wait of 0.2 s: still closed after 0.1 s, open again after 0.25 s.
    EXPECT_FALSE(probe->isSceneTouchEnable());
    world.advance(0.15);
    EXPECT_TRUE(probe->isSceneTouchEnable());
    EXPECT_TRUE(probe->homeButton->isVisible());
    EXPECT_FLOAT_EQ(probe->getScaleY(), 0.8f);
    EXPECT_EQ(probe->photoPicture->getTexture(), before);
}

// ---- item flight ----

struct Flight {
    const char* name;
    int index;
    int category;
    float startScale;
    float endScale;
    // Added to the target's horizontal position to get the landing point: 25 lands to the right of
    // the target, 0 on it.
    float shiftX;
    // Whether the gate is shut while the item flies. Where it is not, the scene goes on taking
    // touches during the flight.
    bool closesGate;
};

void PrintTo(const Flight& f, std::ostream* os) { *os << f.name; }

class ItemFlight : public ActivitySkeleton, public ::testing::WithParamInterface<Flight> {};

// Checks the flight at three moments: right after the call, just before the landing and just after
// it.
TEST_P(ItemFlight, FliesFromSourceToTargetThenRewards) {
    const Flight& c = GetParam();
    SkeletonProbe* probe = start(c.index);
    ASSERT_NE(probe, nullptr);
    stage::Node* source = stage::testing::findPath(probe->rootNode.get(), "shelf/slot");
    auto* target = dynamic_cast<stage::Sprite*>(probe->rootNode->getChildByName("target"));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    const Vec2 start = World::worldPositionOf(source);
    const Vec2 end = World::worldPositionOf(target) + Vec2(c.shiftX, 0);

    // Seeding twice with the same number makes the draws repeatable: these two predict what the
    // landing will draw. The order matters, expression first and success second, and another draw
    // slipped in before them would shift both.
    srand48(7);
    const long expression = lrand48() % 6, success = lrand48() % 3;
    srand48(7);
    const std::size_t played = world.effectsPlayed().size();
    probe->updateTexture(c.category, "probe/gift.png", source, target, 4);

    // The flying sprite has no accessor, so it is found as the layer's child sprite at local order
    // 5.
    stage::Sprite* flying = nullptr;
    for (stage::Node* child : probe->getChildren())
        if (auto* s = dynamic_cast<stage::Sprite*>(child); s && child->getLocalZOrder() == 5) flying = s;
    ASSERT_NE(flying, nullptr);
    // The landing takes the sprite off its parent, which could free it. This reference keeps it
    // alive so that its last position and scale can still be read.
    stage::RefPtr<stage::Sprite> keep(flying);
    EXPECT_EQ(flying->getPosition(), start);
    EXPECT_FLOAT_EQ(flying->getScale(), c.startScale);
    EXPECT_EQ(probe->isSceneTouchEnable(), !c.closesGate);
    EXPECT_EQ(effectsSince(world, played), std::vector<std::string>{"applyItem.mp3"});
    stage::ParticleSystem* burst = probe->burstParticle();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(probe->moveParticle->isActive());
    EXPECT_EQ(probe->moveParticle->getPosition(), start);

    // The item is still under way at 0.66 s and has landed by 0.73 s, so the two waits fix the
    // length of the flight to that window.
    world.advance(0.66);
    EXPECT_TRUE(probe->arrivals.empty());
    EXPECT_EQ(flying->getParent(), probe);
    world.advance(0.07);
    ASSERT_EQ(probe->arrivals.size(), 1u);
    EXPECT_EQ(probe->arrivals[0].category, c.category);
    EXPECT_EQ(probe->arrivals[0].picture, "probe/gift.png");
    EXPECT_EQ(probe->arrivals[0].target, target);
    EXPECT_EQ(probe->arrivals[0].itemNumber, 4);
    EXPECT_EQ(flying->getParent(), nullptr);
    EXPECT_NEAR(flying->getPosition().x, end.x, 0.01f);
    EXPECT_NEAR(flying->getPosition().y, end.y, 0.01f);
    EXPECT_FLOAT_EQ(flying->getScale(), c.endScale);
    // The fixture makes the target invisible, so this is the work of the landing.
    EXPECT_TRUE(target->isVisible());
    ASSERT_NE(target->getTexture(), nullptr);
    // Looks for the name within the path, since the loaded path may have a search folder in front
    // of it.
    EXPECT_NE(target->getTexture()->getPath().find("probe/gift.png"), std::string::npos);
    // The sound of the start is followed by the two drawn ones, in the order in which they were
    // predicted.
    EXPECT_EQ(effectsSince(world, played),
              (std::vector<std::string>{"applyItem.mp3", "nEx_" + std::to_string(expression) + ".mp3",
                                        "sounds/success_" + std::to_string(success) + ".mp3"}));
    EXPECT_FALSE(probe->moveParticle->isActive());
    EXPECT_TRUE(burst->isActive());
    EXPECT_NEAR(burst->getPosition().x, end.x, 0.01f);
}

// The category matters as well as the activity: in activity 8, categories 1 and 3 grow from 0.5 to
// 0.7 without a shift, while category 2 grows from 0.2 to 0.3 and lands 25 to the right.
INSTANTIATE_TEST_SUITE_P(Scenes, ItemFlight,
                         ::testing::Values(Flight{"HairColour", 6, 0, 0.3f, 0.6f, 0, true},
                                           Flight{"MakeUpCategory2MovesRight", 7, 2, 0.5f, 0.7f, 25, false},
                                           Flight{"DressUpWideCategory", 8, 1, 0.5f, 0.7f, 0, false},
                                           Flight{"DressUpNecklace", 8, 3, 0.5f, 0.7f, 0, false},
                                           Flight{"DressUpOtherCategory", 8, 2, 0.2f, 0.3f, 25, false},
                                           Flight{"CrownMaking", 9, 3, 0.3f, 0.6f, 0, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- hand-off to the end panel ----

struct HandOffCase {
    int index;
    bool homeNextHidden;
    // Separate from being hidden: in activity 3 home and next still count as visible but have an
    // empty box, so they take no taps either way.
    bool homeNextScaledToZero;
    bool soundButtonHidden;
    // Decides which sounds are expected: an expression and then a success sound, or the success
    // sound alone.
    bool expressionFirst;
    const char* title;  // the panel's form
};

void PrintTo(const HandOffCase& c, std::ostream* os) { *os << indexName(c.index); }

class HandOff : public ActivitySkeleton, public ::testing::WithParamInterface<HandOffCase> {};

TEST_P(HandOff, ShowsThePanelAndTakesTheControlsOutOfPlay) {
    const HandOffCase& c = GetParam();
    SkeletonProbe* probe = start(c.index);
    ASSERT_NE(probe, nullptr);
    // Closed on purpose, so that finding the gate open afterwards shows that the hand-off opened
    // it.
    probe->disableSceneTouch();
    srand48(11);
    // The raw draws are kept because the remainder depends on the case. With an expression, the
    // first draw goes modulo 6 and the second modulo 3; without one, the success sound uses the
    // first draw modulo 3.
    const long first = lrand48();
    const long second = lrand48();
    srand48(11);
    const std::size_t played = world.effectsPlayed().size();
    probe->handOffToEndPanel();

    LevelUp* panel = probe->getEndPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), probe);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    // The panel counts from 1 while the table counts from 0, so activity 0 appears as number 1.
    EXPECT_EQ(panel->getActivityNumber(), c.index + 1);
    EXPECT_TRUE(probe->isSceneTouchEnable());
    for (stage::Sprite* control : {probe->homeButton.get(), probe->nextButton.get()}) {
        EXPECT_EQ(control->isVisible(), !c.homeNextHidden);
        EXPECT_EQ(control->getBoundingBox().isEmpty(), c.homeNextScaledToZero);
    }
    EXPECT_EQ(probe->getSoundMenu()->isVisible(), !c.soundButtonHidden);
    const std::vector<std::string> expected =
        c.expressionFirst ? std::vector<std::string>{"nEx_" + std::to_string(first % 6) + ".mp3",
                                                     "sounds/success_" + std::to_string(second % 3) + ".mp3"}
                          : std::vector<std::string>{"sounds/success_" + std::to_string(first % 3) + ".mp3"};
    EXPECT_EQ(effectsSince(world, played), expected);

    // The burst is checked after a frame has run, not directly after the call.
    world.step();
    EXPECT_TRUE(probe->burstParticle()->isActive());
    auto* title = dynamic_cast<stage::Sprite*>(panel->getPanelNode()->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getTexture(), nullptr);
    EXPECT_NE(title->getTexture()->getPath().find(c.title), std::string::npos);

    // Once ready, a tap the panel does not use goes on to the activity.
    world.advance(2.4);
    ASSERT_TRUE(panel->isReady());
    world.clearAudio();
    world.tap(Vec2(320, 100));
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{"sounds/selection.mp3"});
    EXPECT_EQ(probe->sceneTouches, 1);

    // Where home and next stood, a tap leaves nothing behind the panel's back.
    world.settings().setIntegerForKey("cLevel", c.index);
    // Set to the activity's own index, so a tap that still reached the next button would show as a
    // changed number.
    stage::Scene* before = world.scene();
    world.tap(probe->homeButton->getPosition());
    world.tap(probe->nextButton->getPosition());
    // One touch from the tap above plus these two: both went through to the scene because neither
    // button took them.
    EXPECT_EQ(probe->sceneTouches, 3);
    world.advance(0.6);
    EXPECT_EQ(world.scene(), before);
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), c.index);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HandOff,
                         ::testing::Values(HandOffCase{0, true, true, true, false, "levelTitle"},
                                           HandOffCase{1, true, true, true, false, "levelTitle"},
                                           HandOffCase{2, true, true, true, false, "levelTitle"},
                                           HandOffCase{3, false, true, false, true, "gameTitle"},
                                           HandOffCase{6, true, true, true, false, "levelTitle"},
                                           HandOffCase{9, true, true, true, false, "gameTitle"}),
                         [](const auto& test) { return indexName(test.param.index); });

// Activity 6 has a tool panel and, after the hand-off, neither that nor the capture button may be
// left over beneath the end panel.
TEST_F(ActivitySkeleton, HandOffTakesTheToolPanelOutOfPlayWhereTheTableSays) {
    SkeletonProbe* probe = start(6);
    ASSERT_NE(probe, nullptr);
    probe->handOffToEndPanel();
    EXPECT_FLOAT_EQ(probe->toolPanel->getScaleX(), 0.0f);
    EXPECT_FALSE(probe->captureButton->isVisible());
}

TEST_F(ActivitySkeleton, CrownMakingTakesTheFinalPhotoWithThePanelsCaptureButton) {
    SkeletonProbe* probe = start(9);
    ASSERT_NE(probe, nullptr);
    // Squeezed, so the tap must be converted through the layer and into the panel.
    world.settings().setBoolForKey("scaleY", true);
    // A banner of 288 out of 960 leaves a scale of 1 - 0.3 = 0.7.
    world.settings().setIntegerForKey("adData", 288);
    probe->setSceneScale(probe);
    probe->handOffToEndPanel();
    LevelUp* panel = probe->getEndPanel();
    ASSERT_NE(panel, nullptr);
    // The hand-off points the activity's capture member at the panel's button, the same object.
    // This row's own button is scaled to zero and could not be tapped.
    ASSERT_EQ(probe->captureButton.get(), panel->getCaptureBtn());
    EXPECT_FLOAT_EQ(probe->captureButton->getScale(), 1.0f);

    world.advance(2.4);
    world.clearAudio();
    // Aims at where the button is drawn, after the panel's place and the layer's squeeze. The
    // plain position would miss it.
    world.tap(drawnAt(panel->getCaptureBtn()));
    EXPECT_TRUE(world.effectPlayed("sounds/camera.mp3"));
    // A closed gate and no scene touch show that the tap started the photo step and was not passed
    // on to the scene.
    EXPECT_FALSE(probe->isSceneTouchEnable());
    EXPECT_EQ(probe->sceneTouches, 0);
}

}  // namespace
