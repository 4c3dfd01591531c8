/*
 * Runs the promotion overlay together with an exit dialog: a promotion picture, a privacy window
 * and a thumbnail that cycles through four apps. init loads the scene file, hides what has no
 * downloaded image and asks for both documents again; the answers then decide what is shown, using
 * the stored start document and not the response's text. Touches and the back key go to whichever
 * part is in front, and the closing steps shut the touch gate while their animation plays. The
 * "isAdShowing" setting is updated along the way as parts open and close.
 */
#include "host/mainAd.h"

#include "app/AppConfig.h"
#include "base/SceneFactory.h"
#include "base/SceneListeners.h"
#include "host/BackKeyListener.h"
#include "host/GrownUpGate.h"
#include "host/PromotionDocuments.h"
#include "host/PromotionLinks.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/net/http_client.h"
#include "stage/platform/log.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"
#include "stage/timeline/timeline.h"

namespace {

constexpr const char* kFile = "mainAdPort.csb";
constexpr float kCellSize = 120;
// Marks the thumbnail cycle so that it can be stopped without touching the layer's other timed
// actions.
constexpr int kCellActionTag = 0x7a11;

bool hits(const stage::Node* node, const stage::Vec2& world) {
    // A bounding box is in the parent's coordinates, so the touch is converted to them first; a
    // node without a parent cannot be hit.
    if (!node || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

void hide(stage::Node* node) {
    if (!node) return;
    node->setVisible(false);
    node->setOpacity(0);
}

void showFull(stage::Node* node) {
    if (!node) return;
    node->setVisible(true);
    node->setOpacity(255);
}

void showNode(stage::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// The store page of an app the start document named; none for an app it did not name well.
void openStoreApp(const std::string& id) {
    const std::string address = storeAddress(id);
    if (address.empty()) {
        stage::log("promotion overlay: no app to open here");
        return;
    }
    GrownUpGate::openAddress(address);
}

}  // namespace

mainAd* mainAd::createmainAd(stage::Menu* menu, stage::Layer* layer) { return create(menu, layer); }

mainAd* mainAd::create(stage::Menu* menu, stage::Layer* layer) {
    return SceneFactory::createLayer<mainAd>(menu, layer);
}

mainAd::~mainAd() = default;

stage::Rect mainAd::cellRect(int cell) {
    // Cells run row by row in a 2 × 2 sheet: cell 1 starts at (120, 0), cell 2 at (0, 120) and
    // cell 3 at (120, 120).
    return stage::Rect(kCellSize * float(cell % 2), kCellSize * float(cell / 2), kCellSize, kCellSize);
}

bool mainAd::init(stage::Menu* menu, stage::Layer* layer) {
    if (!loadAd::init()) return false;
    menu_ = menu;
    layer_ = layer;
    stage::Settings* settings = stage::Settings::getInstance();
    onMain_ = settings->getBoolForKey("isOnMain", false);
    exitImageReady_ = settings->getBoolForKey("downloadExitImageComplete", false);
    adImageReady_ = settings->getBoolForKey("downloadAdImageComplete", false);
    thumbReady_ = settings->getBoolForKey("downloadThumbImageComplete", false);
    listenToTouches(this);
    settings->setBoolForKey("isAdShowing", false);
    switch1_ = false;
    switch2_ = true;
    dialog_.attach(this, layer, menu, onMain_);

    overlay_ = stage::SceneFile::createNode(kFile);
    // If the file does not load, the node pointers below stay null; the later code tests for that,
    // so the exit dialog still works alone.
    if (overlay_) {
        overlay_->setPosition(320, 480);
        overlay_->setGlobalZOrder(20);
        addChild(overlay_.get(), 0);
        timeline_ = stage::SceneFile::createTimeline(kFile);
        if (timeline_) {
            overlay_->runAction(timeline_.get());
            // Holds the timeline on its first frame until one of the named animations is played.
            timeline_->gotoFrameAndPause(0);
        }
        ad_ = overlay_->getChildByName("ad");
        adCross_ = ad_ ? ad_->getChildByName("cross") : nullptr;
        newImg_ = overlay_->getChildByName<stage::Sprite*>("newImg");
        newAppImages_ = newImg_ ? newImg_->getChildByName("newAppImages") : nullptr;
        privacyBtn_ = overlay_->getChildByName("privacyBtn");
        modal_ = overlay_->getChildByName("modal");
        if (modal_) {
            modalCross_ = modal_->getChildByName("cross");
            link_ = modal_->getChildByName("link");
            btnOk_ = modal_->getChildByName("btnOk");
        }
        if (link_) link_->setPositionX(link_->getPositionX() + 6);
    } else {
        stage::logWarning("promotion overlay: %s did not load; only the exit dialog is there", kFile);
    }
    if (!adImageReady_) hide(ad_.get());
    if (!thumbReady_) hide(newImg_.get());

    disableSceneTouch();
    // Stricter than the touch gate: while this is set onTouchBegan refuses even the exit dialog's
    // touches.
    starting_ = true;
    stage::WeakPtr<mainAd> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(kStartSeconds),
        stage::CallFunc::create([self] {
            if (!self) return;
            self->starting_ = false;
            self->enableSceneTouch();
        }),
    }));

    const std::string rules = settings->getStringForKey("rulesMetaResponce", "NULL");
    // The request is made only when a start document is already stored. If it cannot be sent, the
    // handler is called without a response and takes its fallback; with "NULL" stored neither
    // happens, and the overlay stays as set up above.
    if (rules != "NULL" &&
        !PromotionLinks::requestStartDocument([self](stage::HttpClient* client, stage::HttpResponse* response) {
            if (self) self->onHttpRequestCompleted(client, response);
        }))
        onHttpRequestCompleted(nullptr, nullptr);

    // The dialog is built whatever the start document says: without it the back key would do nothing here.
    if (!exitImageReady_) {
        loadDefault2();
    } else if (!PromotionLinks::requestExitDocument([self](stage::HttpClient* client, stage::HttpResponse* response) {
                   if (self) self->onHttpRequestCompleted2(client, response);
               })) {
        onHttpRequestCompleted2(nullptr, nullptr);
    }
    return true;
}

void mainAd::listenToBackKey() {
    if (!keyListener_) keyListener_ = ::listenToBackKey(this);
}

void mainAd::loadDefault2() {
    listenToBackKey();
    if (!dialog_.buildDefault()) stage::logWarning("exit dialog: exitMenu.csb did not load; the back key does nothing");
}

void mainAd::onHttpRequestCompleted2(stage::HttpClient*, stage::HttpResponse*) {
    // Keeps a dialog that is already built, so an answer cannot replace it.
    if (dialog_.isBuilt()) return;
    listenToBackKey();
    // When the promotion form cannot be built the default one takes its place; the key registered
    // above is not registered again.
    if (!dialog_.buildPromotion()) loadDefault2();
}

void mainAd::onHttpRequestCompleted(stage::HttpClient*, stage::HttpResponse* response) {
    stage::Settings* settings = stage::Settings::getInstance();
    const std::string rules = settings->getStringForKey("rulesMetaResponce", "NULL");
    // The answer serves only as a go-ahead: its status must be 200, but what is parsed below is
    // the stored text. Otherwise the thumbnail is made transparent, the privacy button is shown
    // and the gate is opened at once, without waiting for the start timer.
    if (!response || response->getResponseCode() != 200 || rules.empty() || rules == "NULL") {
        if (newImg_) newImg_->setOpacity(0);
        showNode(privacyBtn_.get(), true);
        enableSceneTouch();
        if (overlay_) overlay_->setScaleY(1.0f);
        settings->setBoolForKey("isAdShowing", false);
        return;
    }
    const StartDocument doc = parseStartDocument(rules);
    switch1_ = doc.switch1;
    switch2_ = doc.switch2;
    // A value that is not a whole number leaves the stored one (as the downloader does).
    if (doc.useCase) settings->setIntegerForKey("useCase", *doc.useCase);
    if (doc.load) settings->setIntegerForKey("load", *doc.load);
    if (doc.show) settings->setIntegerForKey("show", *doc.show);
    newAppIds_ = doc.newAppIds;
    promotedAppId_ = doc.promotedAppId;

    const std::string thumbPath = settings->getStringForKey("newImagePath", "NULL");
    // All three are needed: the flag read in init, a stored path and the sprite. The flag is not
    // read again, so a thumbnail finished after init does not appear in this overlay.
    if (thumbReady_ && thumbPath != "NULL" && newImg_) {
        newImg_->setTexture(thumbPath);
        // The sheet holds four pictures, so the sprite is cut down to the first cell before it is
        // shown.
        showCell(0);
        showFull(newImg_.get());
        if (newAppImages_) {
            newAppImages_->setPosition(60.22f, 67.58f);
            showFull(newAppImages_.get());
        }
        animateNewApps();
    }
    // Only with both switches on does the privacy button keep the state it had.
    if (!(switch1_ && switch2_)) {
        showNode(privacyBtn_.get(), true);
        settings->setBoolForKey("isAdShowing", true);
    }
    // Comes after the block above on purpose: without a promoted app the setting ends as false,
    // whatever the switches say.
    if (promotedAppId_.empty()) settings->setBoolForKey("isAdShowing", false);

    const std::string adPath = settings->getStringForKey("adImagePath", "NULL");
    if (adImageReady_ && adPath != "NULL" && ad_) {
        if (auto* picture = dynamic_cast<stage::Sprite*>(ad_.get())) picture->setTexture(adPath);
        enableSceneTouch();
        stage::WeakPtr<mainAd> self(this);
        // What comes in depends on the switches: with switch2 off the picture does, whatever
        // switch1 is; with switch2 on and switch1 off the privacy window does; with both on
        // nothing plays.
        runAction(stage::Sequence::create({
            stage::DelayTime::create(0.1f),
            stage::CallFunc::create([self] {
                if (!self || !self->timeline_) return;
                if (!self->switch2_) {
                    self->timeline_->play("adIncoming", false);
                } else if (!self->switch1_) {
                    self->timeline_->play("policyInComing", false);
                    // From here touches and the back key are handled as for a window opened by the
                    // privacy button.
                    self->privacyOpen_ = true;
                }
            }),
        }));
    }
}

void mainAd::showCell(int cell) {
    // cell_ also picks the app that a touch on the thumbnail opens, so it must change together
    // with the visible picture.
    cell_ = cell;
    if (newImg_) newImg_->setTextureRect(cellRect(cell));
}

void mainAd::animateNewApps() {
    if (!newImg_) return;
    // A second answer would otherwise start another cycle beside the first, and the cells would
    // advance twice per period.
    stopActionByTag(kCellActionTag);
    stage::WeakPtr<mainAd> self(this);
    stage::Action* cycle = stage::RepeatForever::create(stage::Sequence::create({
        stage::DelayTime::create(kCellSeconds),
        stage::CallFunc::create([self] {
            // Wraps from cell 3 back to 0, which keeps cell_ within the four cells and the four
            // stored identifiers.
            if (self) self->showCell((self->cell_ + 1) % 4);
        }),
    }));
    cycle->setTag(kCellActionTag);
    runAction(cycle);
}

// Both tests are needed, as the picture may be visible but still transparent: one that is fading
// counts as shown only from opacity 251 of 255.
bool mainAd::isPictureShown() const { return ad_ && ad_->isVisible() && ad_->getOpacity() >= 251; }

void mainAd::openGateAfter(float seconds) {
    stage::WeakPtr<mainAd> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(seconds),
        stage::CallFunc::create([self] {
            if (self) self->enableSceneTouch();
        }),
    }));
}

void mainAd::closePicture(bool openPromotedApp) {
    // The gate stays shut for the half second below, so another touch cannot close the picture
    // again or reach the menu while it leaves.
    disableSceneTouch();
    if (timeline_) timeline_->play("adOutGoing", false);
    stage::WeakPtr<mainAd> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(0.5f),
        stage::CallFunc::create([self, openPromotedApp] {
            if (!self) return;
            self->enableSceneTouch();
            // The store is opened only after the wait. With an empty promotedAppId_ openStoreApp
            // just logs a line.
            if (openPromotedApp) openStoreApp(self->promotedAppId_);
            stage::Settings::getInstance()->setBoolForKey("isAdShowing", false);
        }),
    }));
}

void mainAd::openPrivacy() {
    disableSceneTouch();
    showNode(privacyBtn_.get(), false);
    showNode(link_.get(), true);
    if (timeline_) timeline_->play("policyInComing", false);
    // Set at once and not when the animation ends, so a back key pressed meanwhile closes the
    // window instead of opening the exit dialog.
    privacyOpen_ = true;
    stage::Settings::getInstance()->setBoolForKey("isAdShowing", true);
    openGateAfter(0.5f);
}

void mainAd::closePrivacy() {
    disableSceneTouch();
    if (timeline_) timeline_->play("policyOutGoing", false);
    showNode(privacyBtn_.get(), true);
    showNode(link_.get(), false);
    // Cleared before the animation ends; the shut gate keeps touches away from the menu until the
    // window has left.
    privacyOpen_ = false;
    stage::Settings::getInstance()->setBoolForKey("isAdShowing", false);
    openGateAfter(0.5f);
}

bool mainAd::onTouchBegan(stage::Touch* touch, stage::Event*) {
    if (starting_) return false;
    const stage::Vec2 p = touch->getLocation();
    // While the dialog shows, or the gate is closed, only the dialog's buttons answer.
    if (dialog_.isShown() || !isSceneTouchEnable()) {
        if (!dialog_.isShown()) return false;
        dialog_.touch(p);
        return true;
    }
    if (isPictureShown()) {
        // The cross is a child of the picture and may lie inside its box, so it is tested first;
        // the other way round, closing would open the store.
        if (hits(adCross_.get(), p))
            closePicture(false);
        else if (hits(ad_.get(), p))
            closePicture(true);
        return true;  // the picture covers the menu
    }
    if (privacyOpen_) {
        if (hits(link_.get(), p)) {
            stage::log("current opacity = %d", int(link_->getOpacity()));
            stage::log("me clicked");
            GrownUpGate::openAddress(AppConfig::current().privacyPage);
            closePrivacy();
        } else if (hits(modalCross_.get(), p) || hits(btnOk_.get(), p)) {
            closePrivacy();
        }
        return true;  // the window is modal
    }
    // Visibility alone is not enough: a failed answer sets only the opacity to 0, and such a
    // thumbnail must not take touches.
    if (newImg_ && newImg_->isVisible() && newImg_->getOpacity() > 0 && hits(newImg_.get(), p)) {
        openStoreApp(newAppIds_[std::size_t(cell_)]);
        return true;
    }
    if (privacyBtn_ && privacyBtn_->isVisible() && hits(privacyBtn_.get(), p)) {
        openPrivacy();
        return true;
    }
    return false;
}

void mainAd::onKeyReleased(stage::KeyCode, stage::Event*) {
    // Closes one thing per press, the picture first, then the privacy window, then the exit
    // dialog; only with none of them showing does the key open the dialog.
    if (isPictureShown())
        closePicture(false);
    else if (privacyOpen_)
        closePrivacy();
    else if (dialog_.isShown())
        dialog_.close();
    else
        dialog_.open();
}

void mainAd::onExit() {
    // The key listener is taken out of the dispatcher on leaving, so a later key press does not
    // reach this layer.
    if (keyListener_) {
        stage::Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener_.get());
        keyListener_.reset();
    }
    loadAd::onExit();
}
