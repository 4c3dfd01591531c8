// The back-key exit dialog (exitMenu) over a bare scene layer, on the real
// asset pack, with the in-process host: its creation, the back key, its
// buttons, and its promotion form built from stored settings.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "game/support/flow_support.h"
#include "game/support/probe_layer.h"
#include "game/support/temp_assets.h"
#include "host/GrownUpGate.h"
#include "host/InProcessHostApp.h"
#include "host/PromotionLinks.h"
#include "host/exitMenu.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/platform/quit_request.h"
#include "stage/platform/url_opener.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"
#include "stage/ui/menu.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using vc_test::ProbeLayer;

// The promotion in the form the settings keep it: four app identifiers separated by commas, then
// the address of the image. Their order matters, because the buttons find their app by position in
// this list.
constexpr const char* kExitDocument =
    "<ids>com.maker.alpha,com.maker.beta,com.maker.gamma,com.maker.delta</ids><img>http://promo.test/exit.png</img>";
// The same four identifiers in the same order as in kExitDocument, so a change to one needs the
// same change to the other. Row r and column c of the sheet stand for entry r * 2 + c: row 1,
// column 0 is entry 2, com.maker.gamma.
const std::vector<std::string> kApps = {"com.maker.alpha", "com.maker.beta", "com.maker.gamma", "com.maker.delta"};

// Members are built in the order they are declared and destroyed in reverse, so the world is there
// before the search paths, the assets and the host, and goes after them. The scene and menu
// pointers are filled by open() and never deleted here.
class ExitDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Links and configuration are set through static calls, so they would last into the next
        // test. The installed callbacks also hold references to locals of the test body, which are
        // gone once it has returned.
        PromotionLinks::install({});
        AppConfig::set({});
    }

    // The settings the promotion downloader leaves once the exit image is in.
    void storePromotion(const std::string& document = kExitDocument) {
        // The picture is 400 by 400 so that it divides into a 2 x 2 sheet of 200-pixel tiles, the
        // size the promotion test expects on the app buttons. Call this before open(), since the
        // dialog chooses its form from these settings while it is being made.
        assets.picture("exitImage.png", 400, 400, stage::Color4B{120, 200, 240, 255});
        stage::Settings& s = world.settings();
        s.setStringForKey("rulesExitMetaResponce", document);
        s.setStringForKey("exitImagePath", assets.root() + "exitImage.png");
        s.setBoolForKey("downloadExitImageComplete", true);
    }

    // A scene with a menu and its exit dialog over it, as the activities add it.
    exitMenu* open() {
        // Returns null as soon as the scene or the dialog layer cannot be made, so each caller
        // asserts on the result before using it. Settings and links that should affect creation
        // have to be in place by now.
        scene = vc_test::runProbe();
        if (!scene) return nullptr;
        menu = stage::Menu::create();
        scene->addChild(menu);
        exitMenu* layer = exitMenu::createExitMenu(menu, scene);
        if (!layer) return nullptr;
        // The first test relies on this 10: it expects the root of the dialog at global order 20,
        // above its own layer.
        layer->setGlobalZOrder(10);
        scene->addChild(layer, 30);
        return layer;
    }

    // A setting that was never stored counts as an open gate, because the default is true.
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    // Gives the host messages sent after the first `from`. The start is clamped to the size of the
    // list, so a mark beyond its end gives an empty result instead of an invalid iterator.
    std::vector<std::string> sentSince(std::size_t from) const {
        const std::vector<std::string> all = host.sentNames();
        return std::vector<std::string>(all.begin() + long(std::min(from, all.size())), all.end());
    }
    // Opens the dialog with the back key and lets "exitIn" bring the buttons in.
    void openDialog(exitMenu* layer) {
        world.pressBack();
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but goes on with its next line.
        ASSERT_TRUE(layer->dialog().isShown());
        world.advance(0.5);
    }

    World world;
    vc_test::GameSearchPaths paths;
    vc_test::TempAssets assets;
    InProcessHostApp host;
    ProbeLayer* scene = nullptr;
    stage::Menu* menu = nullptr;
};

// With no promotion stored, the rate button and the app buttons are absent altogether, not merely
// hidden, so code that uses them has to allow for null.
TEST_F(ExitDialogTest, WithoutAnExitImageTheDialogHasOnlyYesAndNo) {
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    ExitDialog& dialog = layer->dialog();
    ASSERT_TRUE(dialog.isBuilt());
    EXPECT_FALSE(dialog.hasPromotion());
    EXPECT_NE(dialog.yesButton(), nullptr);
    EXPECT_NE(dialog.noButton(), nullptr);
    EXPECT_EQ(dialog.rateButton(), nullptr);
    EXPECT_EQ(dialog.appButton(0), nullptr);

    stage::Node* root = dialog.root();
    EXPECT_EQ(root->getParent(), layer);
    EXPECT_EQ(root->getPosition(), Vec2(320, 480));
    EXPECT_FLOAT_EQ(root->getGlobalZOrder(), 20);
    // A second, untouched copy of the scene file gives the position to compare with. The check is
    // then on the shift of 80 alone and still holds if the layout in the file is moved.
    stage::RefPtr<stage::Node> pristine = stage::SceneFile::createNode("exitMenu.csb");
    ASSERT_NE(pristine, nullptr);
    EXPECT_FLOAT_EQ(stage::testing::findPath(root, "text/Sprite_1")->getPositionY(),
                    stage::testing::findPath(pristine.get(), "text/Sprite_1")->getPositionY() + 80);
    // Paused at its first frame: nothing of it shows until the back key.
    EXPECT_TRUE(root->getChildByName("text")->getBoundingBox().isEmpty());
}

// One combination of the two flags with the result expected right after creation. The scale is
// what the banner leaves of the view: 1 - 96 / 960 = 0.9, or 1.0 where the scene is not squeezed.
struct CreationCase {
    const char* name;
    bool onMain, loading;
    float scaleY;  // with a 96-pixel banner on a 960-pixel view
    std::vector<std::string> sent;
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class ExitDialogCreation : public ExitDialogTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(ExitDialogCreation, SqueezesTheSceneExceptOnTheMenuOrUnderTheOverlayAndClosesTheGateForThreeSeconds) {
    const CreationCase& c = GetParam();
    stage::Settings& s = world.settings();
    s.setBoolForKey("scaleY", true);
    s.setIntegerForKey("adData", 96);
    s.setBoolForKey("isOnMain", c.onMain);
    s.setBoolForKey("isOnLoading", c.loading);
    int fetches = 0;
    // The counter has to be installed before open(), because the links are fetched once during
    // creation itself.
    PromotionLinks::install({.callForLinks = [&fetches] { ++fetches; }});

    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(host.sentNames(), c.sent);
    EXPECT_FLOAT_EQ(scene->getScaleY(), c.scaleY);
    EXPECT_FALSE(gateOpen());
    // Stops one frame short of the end of the closed period, where the gate must still be shut.
    // The two steps that follow end one frame beyond it, so the check does not hang on the exact
    // frame of the change.
    world.advance(exitMenu::kGateSeconds - world.frame());
    EXPECT_FALSE(gateOpen());
    world.step(2);
    EXPECT_TRUE(gateOpen());
}

INSTANTIATE_TEST_SUITE_P(Flags, ExitDialogCreation,
                         // The second "showAd" is the squeeze's own.
                         ::testing::Values(CreationCase{"activity", false, false, 0.9f, {"showAd", "showAd"}},
                                           CreationCase{"onMain", true, false, 1.0f, {"showAd", "showAd", "hideAd"}},
                                           CreationCase{
                                               "underTheOverlay", false, true, 1.0f, {"showAd", "showAd", "hideAd"}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExitDialogTest, TheBackKeyOpensTheDialogAndAgainClosesIt) {
    world.settings().setBoolForKey("scaleY", true);
    world.settings().setIntegerForKey("adData", 96);
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    // Waits out the closed period that creation starts. A closed gate further down can then only
    // come from the back key.
    world.advance(exitMenu::kGateSeconds + world.frame());
    ASSERT_FLOAT_EQ(scene->getScaleY(), 0.9f);
    // Marks the messages already sent by creation, so that the comparison below sees only what
    // opening the dialog sends.
    std::size_t sent = host.sentNames().size();

    world.pressBack();
    EXPECT_TRUE(layer->dialog().isShown());
    // Opening undoes the squeeze: the ad is hidden and the scene goes back from 0.9 to full
    // height. Closing reverses both, and sends "showAd" twice as creation does.
    EXPECT_EQ(sentSince(sent), std::vector<std::string>{"hideAd"});
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_FALSE(gateOpen());
    EXPECT_FALSE(menu->isEnabled());
    stage::Node* text = layer->dialog().root()->getChildByName("text");
    world.advance(0.5);  // "exitIn" has brought the dialog in
    EXPECT_FALSE(text->getBoundingBox().isEmpty());

    sent = host.sentNames().size();
    world.pressBack();
    EXPECT_FALSE(layer->dialog().isShown());
    EXPECT_EQ(sentSince(sent), (std::vector<std::string>{"showAd", "showAd"}));
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
    EXPECT_TRUE(menu->isEnabled());
    // The gate shuts again on closing, this time for half a second and not for kGateSeconds. The
    // wait ends one frame early and the two steps carry it past the end.
    world.advance(0.5 - world.frame());
    EXPECT_FALSE(gateOpen());
    world.step(2);
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(text->getBoundingBox().isEmpty());  // "exitOut" has taken it away
}

// The second press comes one frame after the first, while "exitIn" has barely begun. The menu must
// still end up enabled, so closing may not depend on the opening animation having finished. Both
// presses also fall within the closed period after creation, which does not hold back the back
// key.
TEST_F(ExitDialogTest, TheBackKeyTwiceQuicklyLeavesTheMenuEnabled) {
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    world.pressBack();
    world.step();
    world.pressBack();
    EXPECT_FALSE(layer->dialog().isShown());
    EXPECT_TRUE(menu->isEnabled());
    world.advance(exitMenu::kGateSeconds);
    EXPECT_TRUE(gateOpen());
}

TEST_F(ExitDialogTest, OnlyTheBackAndEscapeKeysAnswer) {
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    // Keys go straight to the dispatcher as releases with no press before them, so it is the
    // release that the dialog answers. Escape opens and back closes, which shows that the two are
    // interchangeable.
    stage::EventDispatcher* keys = stage::Director::getInstance()->getEventDispatcher();
    keys->dispatchKeyReleased(stage::KeyCode::KEY_MENU);
    keys->dispatchKeyReleased(stage::KeyCode::KEY_BACKSPACE);
    EXPECT_FALSE(layer->dialog().isShown());
    keys->dispatchKeyReleased(stage::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(layer->dialog().isShown());
    keys->dispatchKeyReleased(stage::KeyCode::KEY_BACK);
    EXPECT_FALSE(layer->dialog().isShown());
}

TEST_F(ExitDialogTest, OpenedAndClosedUnderTheLoadingOverlayTheSceneStaysUnsqueezed) {
    world.settings().setBoolForKey("scaleY", true);
    world.settings().setIntegerForKey("adData", 96);
    // Built by hand and not with open(), because the overlay has to be up before the dialog is
    // created. The menu passed is null, so opening and closing must also work without one.
    scene = vc_test::runProbe();
    ASSERT_NE(scene, nullptr);
    scene->loadInterAd(scene, nullptr);
    exitMenu* layer = exitMenu::createExitMenu(nullptr, scene);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 30);
    world.advance(1.0);

    world.pressBack();
    world.advance(0.5);
    world.pressBack();
    EXPECT_FALSE(layer->dialog().isShown());
    // With these settings a plain close would squeeze the scene to 0.9 again; under the overlay it
    // keeps its full height and the last message stays "hideAd".
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_EQ(host.sentNames().back(), "hideAd");
}

TEST_F(ExitDialogTest, NoClosesTheDialogAndWhileItShowsNothingBelowIsTouched) {
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    int below = 0;
    stage::EventListenerTouchOneByOne* listener = stage::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](stage::Touch*, stage::Event*) {
        ++below;
        return true;
    };
    // The listener takes its priority from the scene, which lies below the dialog layer, so it
    // counts only touches that the layer lets through.
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    world.advance(exitMenu::kGateSeconds);
    openDialog(layer);

    world.tap(Vec2(20, 20));  // outside the buttons
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(layer->dialog().isShown());
    world.tapNode(layer->dialog().noButton());
    EXPECT_FALSE(layer->dialog().isShown());
    EXPECT_TRUE(world.urlsOpened().empty());
    // Leaves time for "exitOut" and the gate. The same tap then reaches the scene, which proves
    // that the zero counted earlier came from the dialog and not from a listener that never
    // worked.
    world.advance(1.0);
    world.tap(Vec2(20, 20));
    EXPECT_EQ(below, 1);
}

TEST_F(ExitDialogTest, YesAsksThePlatformToEndTheGameWithStatusZero) {
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    openDialog(layer);
    // Checked before the tap as well, so a request left by something earlier cannot pass for the
    // answer to the button.
    EXPECT_FALSE(stage::QuitRequest::requested());
    world.tapNode(layer->dialog().yesButton());
    EXPECT_TRUE(stage::QuitRequest::requested());
    EXPECT_EQ(stage::QuitRequest::status(), 0);
    EXPECT_FALSE(stage::Director::getInstance()->isAnimating());
}

TEST_F(ExitDialogTest, ThePromotionFormRatesUsAndOpensThePromotedAppOfTheShownRow) {
    storePromotion();
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    ExitDialog& dialog = layer->dialog();
    ASSERT_TRUE(dialog.hasPromotion());
    ASSERT_NE(dialog.rateButton(), nullptr);

    openDialog(layer);
    world.tapNode(dialog.rateButton());
    EXPECT_FALSE(dialog.isShown());
    EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{"market://details?id=com.brightloom.Velvetcrest"});

    // Each opening picks a row of the 2 x 2 sheet; a promoted app opens the app of its row and column.
    std::set<int> rows;
    // Twelve openings give both rows a chance to appear, which the check after the loop requires.
    for (int round = 0; round < 12; ++round) {
        // Empties the list of opened addresses, so the comparison at the end of the round sees
        // this round's address alone.
        stage::UrlOpener::clear();
        // Lets the half second for which closing shuts the gate run out before the next opening.
        world.advance(0.6);
        openDialog(layer);
        // Read after opening, since each opening picks its row anew; the tiles and the address
        // below are checked against this value.
        const int row = dialog.promotionRow();
        rows.insert(row);
        const int column = round % 2;
        // Column and row choose the tile: row 1, column 1 must show the 200 by 200 area that
        // starts at (200, 200).
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(dialog.appButton(c)->getTextureRect(), stage::Rect(200.0f * c, 200.0f * row, 200, 200));
        world.tapNode(dialog.appButton(column));
        EXPECT_FALSE(dialog.isShown());
        EXPECT_EQ(world.urlsOpened(),
                  std::vector<std::string>{"market://details?id=" + kApps[std::size_t(row * 2 + column)]});
    }
    EXPECT_EQ(rows, (std::set<int>{0, 1}));
}

// One way for a stored promotion to be unfit for use. `image` false leaves the document as it is
// but makes the stored path lead nowhere.
struct UnusablePromotion {
    const char* name;
    const char* document;
    bool image;
};

void PrintTo(const UnusablePromotion& c, std::ostream* os) { *os << c.name; }

class ExitDialogFallback : public ExitDialogTest, public ::testing::WithParamInterface<UnusablePromotion> {};

TEST_P(ExitDialogFallback, AnUnusablePromotionGivesTheDefaultDialog) {
    storePromotion(GetParam().document);
    // The flag for a finished download stays true here, so the dialog has to find out for itself
    // that the picture cannot be had.
    if (!GetParam().image) world.settings().setStringForKey("exitImagePath", assets.root() + "missing.png");
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->dialog().isBuilt());
    EXPECT_FALSE(layer->dialog().hasPromotion());
    EXPECT_EQ(layer->dialog().rateButton(), nullptr);
    openDialog(layer);
    world.tapNode(layer->dialog().noButton());
    EXPECT_FALSE(layer->dialog().isShown());
}

// A promotion is used whole or not at all: one malformed identifier among four, or three
// identifiers in place of four, takes away the rate button together with the app buttons.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitDialogFallback,
    ::testing::Values(UnusablePromotion{"documentReset", "NULL", true},
                      UnusablePromotion{
                          "hostileIdentifier",
                          "<ids>com.maker.alpha,x;rm -rf,com.maker.gamma,com.maker.delta</ids><img>u</img>", true},
                      UnusablePromotion{"threeApps", "<ids>com.maker.alpha,com.maker.beta,com.maker.gamma</ids>", true},
                      UnusablePromotion{"imageMissing", kExitDocument, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExitDialogTest, ThePromotionFormWaitsForTheExitDocumentAskedForAgain) {
    storePromotion();
    PromotionLinks::ResponseHandler pending;
    // Keeps the handler instead of answering, and returns true to say that the request is under
    // way. Until the handler is called the dialog stays unbuilt.
    PromotionLinks::install({.requestExitDocument = [&pending](PromotionLinks::ResponseHandler handler) {
        pending = std::move(handler);
        return true;
    }});
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(pending);
    EXPECT_FALSE(layer->dialog().isBuilt());
    world.pressBack();  // no dialog yet: nothing to open
    EXPECT_FALSE(layer->dialog().isShown());

    pending(nullptr, nullptr);  // whatever the answer, the stored document and image make the form
    // Checked with no step in between: the form is built inside the handler call itself.
    EXPECT_TRUE(layer->dialog().hasPromotion());
    world.pressBack();
    EXPECT_TRUE(layer->dialog().isShown());
}

TEST_F(ExitDialogTest, WithTheGrownUpGateOnRateUsWaitsForAGrownUp) {
    AppConfig config;
    config.grownUpGate = true;
    // Has to be set before the rate button is tapped; TearDown puts the default configuration
    // back.
    AppConfig::set(config);
    storePromotion();
    exitMenu* layer = open();
    ASSERT_NE(layer, nullptr);
    openDialog(layer);
    world.tapNode(layer->dialog().rateButton());
    // The dialog closes at the tap although the address is held back; from here the card carries
    // the address.
    EXPECT_FALSE(layer->dialog().isShown());
    EXPECT_TRUE(world.urlsOpened().empty());
    GrownUpGate* gate = GrownUpGate::showing();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->address(), "market://details?id=com.brightloom.Velvetcrest");

    // While the card is up the back key is the card's: the dialog stays shut.
    world.pressBack();
    EXPECT_FALSE(layer->dialog().isShown());
}

}  // namespace
