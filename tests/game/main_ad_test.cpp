// The main menu's promotion overlay (mainAd) over a bare scene layer, on the
// real asset pack: its quiet start, the start document asked for again from a
// server on 127.0.0.1, the promotion picture, the thumbnail sheet, the privacy
// window and the back key's order of checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "engine/local_http_server.h"
#include "game/support/flow_support.h"
#include "game/support/probe_layer.h"
#include "game/support/temp_assets.h"
#include "host/InProcessHostApp.h"
#include "host/PromotionLinks.h"
#include "host/mainAd.h"
#include "stage/director/director.h"
#include "stage/net/http_client.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using vc_test::LocalHttpServer;

// In the order of the ids in startDocument(). Position matters: the cell on show is used as an
// index into this list, so both lists have to change together.
const std::vector<std::string> kNewApps = {"com.maker.one", "com.maker.two", "com.maker.three", "com.maker.four"};

// Joins key=value fields with "|". startDocument("off", "on") begins "s1=off|s2=on|useCase=3". An
// empty promoted app leaves "app=" with nothing after it, which one test uses.
std::string startDocument(const char* switch1, const char* switch2, const char* promoted = "com.maker.promoted") {
    return std::string("s1=") + switch1 + "|s2=" + switch2 +
           "|useCase=3|load=4|show=2|ids=com.maker.one,com.maker.two,com.maker.three,com.maker.four"
           "|thumb=http://promo.test/t.png|app=" +
           promoted + "|img=http://promo.test/a.png";
}

// Runs the overlay against a server in this process. A test stores a promotion if it wants one,
// sets the server's status if need be, calls open(), and then steps frames until the answer has
// come, since the request runs in real time and the scene on the world's clock.
class MainAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.settings().setBoolForKey("isOnMain", true);
        // Replaces the way the start document is requested. The callback notes the answer and then
        // passes it on to the overlay's handler, so the tests know when to look.
        PromotionLinks::install({.requestStartDocument = [this](PromotionLinks::ResponseHandler handler) {
            stage::HttpRequest request;
            request.setUrl(server.url("/start.txt"));
            request.setTag("Get Response");
            request.setConnectTimeout(4);
            request.setResponseCallback([this, handler](stage::HttpClient* c, stage::HttpResponse* r) {
                answered = true;
                handler(c, r);
            });
            stage::HttpClient::getInstance()->send(request);
            return true;
        }});
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so the client has to go before the
        // fixture's members. The links and the configuration outlive a test and are emptied for
        // the next one.
        stage::HttpClient::destroyInstance();
        PromotionLinks::install({});
        AppConfig::set({});
    }

    // What the promotion downloader leaves: the start document and both pictures.
    void storePromotion(const std::string& document) {
        // A sheet of four cells of 120 by 120, each in its own colour: red changes at x = 120 and
        // green at y = 120. The top right cell has red 40 and green 200.
        assets.picture("newImage.png", 240, 240, [](int x, int y) {
            return stage::Color4B{std::uint8_t(x < 120 ? 250 : 40), std::uint8_t(y < 120 ? 200 : 60), 90, 255};
        });
        assets.picture("adImage.png", 580, 860, stage::Color4B{240, 200, 120, 255});
        // Both the paths and the completion flags are stored. This is done before open() in each
        // test, so that the overlay finds the promotion when it is created.
        stage::Settings& s = world.settings();
        s.setStringForKey("rulesMetaResponce", document);
        s.setStringForKey("newImagePath", assets.root() + "newImage.png");
        s.setBoolForKey("downloadThumbImageComplete", true);
        s.setStringForKey("adImagePath", assets.root() + "adImage.png");
        s.setBoolForKey("downloadAdImageComplete", true);
    }

    // Keeps the layer and the overlay for the helpers. node() goes through the overlay without a
    // check, so a test must first assert that this did not return null.
    mainAd* open() {
        scene = vc_test::runProbe();
        if (!scene) return nullptr;
        overlay = mainAd::createmainAd(nullptr, scene);
        if (overlay) scene->addChild(overlay, 30);
        return overlay;
    }
    // Steps frames, letting the HTTP worker run in between, until the start document's answer has been handled.
    bool stepUntilAnswered() {
        // The limit makes a silent server fail the test after some two seconds of sleep instead of
        // hanging it. Each round also moves the world by one frame, so how far its clock has come
        // when the answer arrives differs from run to run.
        for (int i = 0; i < 1000 && !answered; ++i) {
            ::usleep(2000);
            world.step();
        }
        return answered;
    }
    // The same, then past the quiet start.
    bool waitForAnswer() {
        if (!stepUntilAnswered()) return false;
        // Runs only what is left of the quiet start. If the answer came after 1 s, that is
        // kStartSeconds - 1 and one frame more; if the start is already over, the clock is left
        // alone.
        if (world.time() < mainAd::kStartSeconds) world.advance(mainAd::kStartSeconds - world.time() + world.frame());
        return true;
    }
    stage::Node* node(const std::string& path) const { return stage::testing::findPath(overlay->overlayNode(), path); }
    // The defaults describe an untouched state, no ad and an open gate. A closed gate in a test
    // therefore means that false was really stored.
    bool adShowing() const { return world.settings().getBoolForKey("isAdShowing", false); }
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }

    World world;
    vc_test::GameSearchPaths paths;
    vc_test::TempAssets assets;
    InProcessHostApp host;
    // The status is read when a request arrives, so a test may change it up to open(). The body is
    // arbitrary text; the promotion the tests expect comes from the stored document.
    LocalHttpServer server{[this](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply{.status = status, .body = "whatever the server says"};
    }};
    int status = 200;
    bool answered = false;
    vc_test::ProbeLayer* scene = nullptr;
    mainAd* overlay = nullptr;
};

TEST_F(MainAdTest, WithoutPromotionOnlyTheExitDialogIsThereAndTheFirstFourSecondsAreQuiet) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(overlay->overlayNode(), nullptr);
    EXPECT_FLOAT_EQ(overlay->overlayNode()->getGlobalZOrder(), 20);
    // The nodes exist even without a promotion; they are hidden rather than absent, so node() can
    // be used on them.
    EXPECT_FALSE(node("ad")->isVisible());
    EXPECT_EQ(node("ad")->getOpacity(), 0);
    EXPECT_FALSE(node("newImg")->isVisible());
    EXPECT_FALSE(node("privacyBtn")->isVisible());
    EXPECT_TRUE(overlay->dialog().isBuilt());
    EXPECT_FALSE(overlay->dialog().hasPromotion());
    EXPECT_FALSE(adShowing());

    EXPECT_TRUE(overlay->isStarting());
    EXPECT_FALSE(gateOpen());
    // Stops one frame before the end of the quiet start, where the gate must still be closed. The
    // two steps that follow cross the end.
    world.advance(mainAd::kStartSeconds - world.frame());
    EXPECT_FALSE(gateOpen());
    world.step(2);
    EXPECT_TRUE(gateOpen());
    EXPECT_FALSE(overlay->isStarting());
    world.advance(1.0);
    EXPECT_FALSE(answered);  // a "NULL" start document is not asked for again
}

// The promotion is stored in full and the switches would let the picture in, so it is the 404
// alone that keeps it out.
TEST_F(MainAdTest, AFailedAnswerShowsThePrivacyButtonAndNoThumbnail) {
    storePromotion(startDocument("off", "off"));
    status = 404;
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(stepUntilAnswered());
    EXPECT_TRUE(node("privacyBtn")->isVisible());
    EXPECT_EQ(node("newImg")->getOpacity(), 0);
    EXPECT_TRUE(gateOpen());
    EXPECT_FALSE(adShowing());
    // A further second, so that a picture coming in late would be noticed.
    world.advance(1.0);
    EXPECT_EQ(node("ad")->getOpacity(), 0);
}

TEST_F(MainAdTest, TheThumbnailShowsTheSheetsCellsInOrderAndOpensTheOneOnShow) {
    storePromotion(startDocument("on", "on"));
    ASSERT_NE(open(), nullptr);
    // Not waitForAnswer(): the cells start to change with time, and the loop below expects to find
    // the first one on show.
    ASSERT_TRUE(stepUntilAnswered());
    auto* thumb = dynamic_cast<stage::Sprite*>(node("newImg"));
    ASSERT_NE(thumb, nullptr);
    EXPECT_TRUE(thumb->isVisible());
    EXPECT_EQ(thumb->getOpacity(), 255);
    EXPECT_EQ(node("newImg/newAppImages")->getPosition(), Vec2(60.22f, 67.58f));
    EXPECT_TRUE(node("newImg/newAppImages")->isVisible());
    // The timing values of the document are stored for the ad-loading overlay.
    EXPECT_EQ(world.settings().getIntegerForKey("useCase", 0), 3);
    EXPECT_EQ(world.settings().getIntegerForKey("load", 0), 4);
    EXPECT_EQ(world.settings().getIntegerForKey("show", 0), 2);
    // Both switches on: no privacy button, nothing comes in.
    EXPECT_FALSE(node("privacyBtn")->isVisible());

    // Left to right, then top to bottom, in texture coordinates with y growing downwards.
    const stage::Rect cells[] = {{0, 0, 120, 120}, {120, 0, 120, 120}, {0, 120, 120, 120}, {120, 120, 120, 120}};
    // Six steps over four cells, to see the sheet start again: step 4 shows cell 0 and step 5
    // shows cell 1.
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(overlay->shownCell(), step % 4);
        EXPECT_EQ(thumb->getTextureRect(), cells[step % 4]);
        world.advance(mainAd::kCellSeconds);
    }

    // Passes the quiet start, during which the gate is closed to taps.
    world.advance(mainAd::kStartSeconds);
    // Read just before the tap, because the cell depends on the time that has passed. If cell 2 is
    // on show, the tap must open com.maker.three.
    const int cell = overlay->shownCell();
    world.tapNode(thumb);
    EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{"market://details?id=" + kNewApps[std::size_t(cell)]});
}

// The two switches of the document and what is expected on screen once the quiet start is over.
struct ComingIn {
    const char* name;
    const char* switch1;
    const char* switch2;
    bool picture, privacyWindow, privacyButton;
};

void PrintTo(const ComingIn& c, std::ostream* os) { *os << c.name; }

class MainAdSwitches : public MainAdTest, public ::testing::WithParamInterface<ComingIn> {};

TEST_P(MainAdSwitches, TheSwitchesChooseWhatComesIn) {
    const ComingIn& c = GetParam();
    storePromotion(startDocument(c.switch1, c.switch2));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(overlay->isPictureShown(), c.picture);
    EXPECT_EQ(overlay->isPrivacyOpen(), c.privacyWindow);
    EXPECT_EQ(node("privacyBtn")->isVisible(), c.privacyButton);
    // In all four cases the ad flag goes with the privacy button. That holds for a document with a
    // promoted app; an empty one is tested separately below.
    EXPECT_EQ(adShowing(), c.privacyButton);
}

// With the second switch off the picture comes in, whatever the first says. With the second on,
// the first decides: off opens the privacy window, on brings nothing.
INSTANTIATE_TEST_SUITE_P(Cases, MainAdSwitches,
                         ::testing::Values(ComingIn{"picture", "off", "off", true, false, true},
                                           ComingIn{"pictureWithSwitchOneOn", "on", "off", true, false, true},
                                           ComingIn{"privacyWindow", "off", "on", false, true, true},
                                           ComingIn{"nothing", "on", "on", false, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainAdTest, ThePicturesCrossClosesIt) {
    storePromotion(startDocument("off", "off"));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(overlay->isPictureShown());
    // The picture must be the stored download and not one from the asset pack.
    EXPECT_NE(vc_test::picturePath(node("ad")).find("adImage.png"), std::string::npos);
    EXPECT_TRUE(adShowing());

    world.tapNode(node("ad/cross"));
    // The gate is closed while the picture leaves, so a second tap cannot act on it, and opens
    // again when the 0.5 s are over.
    EXPECT_FALSE(gateOpen());
    world.advance(0.5 + world.frame());
    EXPECT_TRUE(gateOpen());
    EXPECT_FALSE(overlay->isPictureShown());
    EXPECT_FALSE(adShowing());
    EXPECT_TRUE(world.urlsOpened().empty());
}

TEST_F(MainAdTest, ThePictureOpensThePromotedAppAsItLeaves) {
    storePromotion(startDocument("off", "off"));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(overlay->isPictureShown());
    // A point on the picture away from its cross. The tap only starts the departure.
    world.tap(Vec2(320, 300));
    // One frame short of 0.5 s no link is open yet; two frames later it is. The link belongs to
    // the end of the movement, not to the tap.
    world.advance(0.5 - world.frame());
    EXPECT_TRUE(world.urlsOpened().empty());
    world.step(2);
    EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{"market://details?id=com.maker.promoted"});
    EXPECT_FALSE(adShowing());
}

TEST_F(MainAdTest, ThePrivacyWindowOpensItsLinkAndCloses) {
    AppConfig config;
    // Set before the overlay is opened. TearDown() resets it, so the page does not reach other
    // tests.
    config.privacyPage = "https://privacy.test/velvetcrest";
    AppConfig::set(config);
    // The switches bring in the picture, and the empty last argument leaves the promoted app
    // without a name.
    storePromotion(startDocument("on", "off", ""));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitForAnswer());
    // An empty promoted app: the picture's flag is down although the button shows.
    EXPECT_FALSE(adShowing());
    world.tapNode(node("ad/cross"));  // the picture is in: close it first
    world.advance(0.6);
    ASSERT_TRUE(node("privacyBtn")->isVisible());

    world.tapNode(node("privacyBtn"));
    EXPECT_TRUE(overlay->isPrivacyOpen());
    EXPECT_FALSE(node("privacyBtn")->isVisible());
    EXPECT_TRUE(node("modal/link")->isVisible());
    // Here the flag goes up for the window itself, although it stayed down for the picture without
    // an app.
    EXPECT_TRUE(adShowing());
    // Lets the window come in before its button is tapped; the other waits of 0.6 s in this test
    // likewise let a movement finish.
    world.advance(0.6);
    world.tapNode(node("modal/btnOk"));
    EXPECT_FALSE(overlay->isPrivacyOpen());
    EXPECT_TRUE(node("privacyBtn")->isVisible());
    // The OK button only closes. The list is still empty, so the single entry expected further
    // down must come from the link.
    EXPECT_TRUE(world.urlsOpened().empty());

    world.advance(0.6);
    world.tapNode(node("privacyBtn"));
    world.advance(0.6);
    world.tapNode(node("modal/link"));
    EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{"https://privacy.test/velvetcrest"});
    EXPECT_TRUE(world.logged("me clicked"));
    // Following the link closes the window too, without a tap on OK.
    EXPECT_FALSE(overlay->isPrivacyOpen());
}

// One press does one thing, and the topmost goes first: the picture, then the privacy window, and
// the exit dialog only when neither is open.
TEST_F(MainAdTest, TheBackKeyClosesThePictureThenTheWindowThenTogglesTheDialog) {
    storePromotion(startDocument("off", "off"));
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(overlay->isPictureShown());

    world.pressBack();
    world.advance(0.6);
    EXPECT_FALSE(overlay->isPictureShown());
    // The press that closed the picture must not reach the dialog as well; the same is checked
    // after the window.
    EXPECT_FALSE(overlay->dialog().isShown());

    world.tapNode(node("privacyBtn"));
    ASSERT_TRUE(overlay->isPrivacyOpen());
    // Pressed straight after the window opens, without a wait: the back key works while the window
    // is still coming in.
    world.pressBack();
    EXPECT_FALSE(overlay->isPrivacyOpen());
    EXPECT_FALSE(overlay->dialog().isShown());
    world.advance(0.6);

    world.pressBack();
    EXPECT_TRUE(overlay->dialog().isShown());
    // The second press follows at once and must close the dialog again, not open it twice.
    world.pressBack();
    EXPECT_FALSE(overlay->dialog().isShown());
    // On the main menu the dialog leaves the menu unsqueezed and without a banner.
    EXPECT_EQ(host.sentNames().back(), "hideAd");
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
}

}  // namespace
