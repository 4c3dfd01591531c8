/*
 * Opens an address at once, or puts a modal card over the running scene and opens it after a
 * three-second hold. openAddress chooses between the two and has build assemble the card; a touch
 * then leads to startHold or dismiss, and sliding off the button or lifting the finger leads to
 * stopHold. On the card's path the address opens only when the action begun by startHold runs to
 * its end. The card is found again by its name in the scene, which keeps a second one from being
 * added.
 */
#include "host/GrownUpGate.h"

#include <algorithm>
#include <new>

#include "app/AppConfig.h"
#include "base/AssetRequirements.h"
#include "base/SceneListeners.h"
#include "stage/action/actions.h"
#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/input/touch.h"
#include "stage/platform/log.h"
#include "stage/platform/url_opener.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/ui/progress_bar.h"

namespace {

constexpr const char* kName = "grownUpGate";
// Lets stopHold cancel the pending opening by tag.
constexpr int kHoldActionTag = 0x6a7e;
// Above the scenes' overlays (exit dialog and promotion overlay at global z 10 and 20).
constexpr float kGlobalZ = 40;
// Used by build and by grownUpGateRequirements, so the listed button places match the drawn ones.
const stage::Vec2 kHoldAt(320, 440), kCloseAt(540, 665);

// Null when the picture cannot be made; build decides which pictures the card can do without.
stage::Sprite* addPicture(stage::Node* parent, const char* file, float x, float y, int z) {
    stage::Sprite* sprite = stage::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setGlobalZOrder(kGlobalZ);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

void GrownUpGate::openNow(const std::string& url) {
    if (stage::Application* app = stage::Application::getInstance())
        app->openURL(url);
    else
        stage::UrlOpener::open(url);
}

GrownUpGate* GrownUpGate::showing() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GrownUpGate*>(scene->getChildByName(kName)) : nullptr;
}

void GrownUpGate::openAddress(const std::string& url) {
    if (!AppConfig::current().grownUpGate) {
        openNow(url);
        return;
    }
    if (showing()) return;
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    auto* gate = new (std::nothrow) GrownUpGate();
    // Deleting null does nothing, so one branch serves both a missing scene and a failed
    // allocation.
    if (!scene || !gate) {
        delete gate;
        return;
    }
    if (!gate->init() || !gate->build(url)) {
        // Without its card the address stays shut: opening it unasked would defeat the gate.
        stage::logWarning("grown-up gate: the card could not be built; %s is not opened", url.c_str());
        gate->release();
        return;
    }
    // The creating reference goes to the autorelease pool; from here on the scene's reference
    // keeps the card alive.
    gate->autorelease();
    scene->addChild(gate, 1000, kName);
    stage::log("grown-up gate: asked before opening %s", url.c_str());
}

// False only when the card, hold or cross picture is missing; shade, title, hint and bar are
// optional. The required ones are tested before any listener is added, so a failed card has none
// to take back.
bool GrownUpGate::build(const std::string& url) {
    url_ = url;
    stage::Sprite* shade = addPicture(this, "black.png", 320, 480, 0);
    if (shade) {
        // Stretches the shade over the 640 by 960 design area: a picture 64 wide gets an x scale
        // of 10. The lower bound of 1 prevents a division by zero.
        shade->setScale(640 / std::max(1.0f, shade->getContentSize().width),
                        960 / std::max(1.0f, shade->getContentSize().height));
        shade->setOpacity(170);
    }
    if (!addPicture(this, "grownUpGate/card.png", 320, 480, 1)) return false;
    addPicture(this, "grownUpGate/title.png", 320, 635, 2);
    addPicture(this, "grownUpGate/hint.png", 320, 565, 2);
    hold_ = addPicture(this, "grownUpGate/hold.png", kHoldAt.x, kHoldAt.y, 2);
    close_ = addPicture(this, "grownUpGate/close.png", kCloseAt.x, kCloseAt.y, 3);
    addPicture(this, "grownUpGate/barBack.png", 320, 320, 2);
    if (stage::Sprite* fill = stage::Sprite::create("grownUpGate/bar.png")) {
        bar_ = stage::ProgressBar::create(fill);
        // Midpoint at the left edge and change in x only: the bar grows from left to right.
        bar_->setMidpoint(stage::Vec2(0, 0.5f));
        bar_->setBarChangeRate(stage::Vec2(1, 0));
        bar_->setPercentage(0);
        bar_->setPosition(320, 320);
        bar_->setGlobalZOrder(kGlobalZ);
        addChild(bar_.get(), 3);
    }
    if (!hold_ || !close_) return false;

    listenToTouches(this);
    stage::EventListenerKeyboard* keys = stage::EventListenerKeyboard::create();
    stage::WeakPtr<GrownUpGate> self(this);
    keys->onKeyReleased = [self](stage::KeyCode key, stage::Event* event) {
        if (!self || (key != stage::KeyCode::KEY_BACK && key != stage::KeyCode::KEY_ESCAPE)) return;
        // The key closes the card only: the exit dialog below must not hear it too.
        if (event) event->stopPropagation();
        self->dismiss();
    };
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void GrownUpGate::onExit() {
    // A scene change in the middle of a hold must not leave the opening pending.
    stopHold();
    stage::Layer::onExit();
}

bool GrownUpGate::hits(stage::Node* node, stage::Touch* touch) const {
    return node && node->getParent() &&
           node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(touch->getLocation()));
}

bool GrownUpGate::onTouchBegan(stage::Touch* touch, stage::Event*) {
    if (hits(close_.get(), touch))
        dismiss();
    else if (hits(hold_.get(), touch))
        startHold();
    return true;  // the card is modal: nothing below it hears the touch
}

void GrownUpGate::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // Sliding off ends the hold for good: moving back does not resume it, since only a new touch
    // calls startHold.
    if (holding_ && !hits(hold_.get(), touch)) stopHold();
}

void GrownUpGate::onTouchEnded(stage::Touch*, stage::Event*) { stopHold(); }

// The bar is display only. The sequence below, of the same length, is what opens the address, so
// the hold works without the bar's picture too.
void GrownUpGate::startHold() {
    holding_ = true;
    if (bar_) {
        bar_->setPercentage(0);
        bar_->runAction(stage::ProgressTo::create(kHoldSeconds, 100));
    }
    stage::WeakPtr<GrownUpGate> self(this);
    stage::Action* held = stage::Sequence::create({
        stage::DelayTime::create(kHoldSeconds),
        stage::CallFunc::create([self] {
            if (!self) return;
            // The address is copied out first, so openNow does not depend on the card that dismiss
            // has just taken from the scene.
            const std::string url = self->url_;
            self->dismiss();
            openNow(url);
        }),
    });
    held->setTag(kHoldActionTag);
    runAction(held);
}

void GrownUpGate::stopHold() {
    // Several paths end here, some twice: dismiss calls this, and removing the card can call it
    // again through onExit. The flag makes the repeat harmless.
    if (!holding_) return;
    holding_ = false;
    stopActionByTag(kHoldActionTag);
    if (bar_) {
        bar_->stopAllActions();
        bar_->setPercentage(0);
    }
}

void GrownUpGate::dismiss() {
    // The handler or action that called this still runs on the card: keep it until the frame ends.
    retain();
    autorelease();
    stopHold();
    // The listeners go before the card does, so no further touch or key is sent to a card already
    // dismissed.
    stage::Director::getInstance()->getEventDispatcher()->removeEventListenersForNode(this);
    removeFromParent();
}

// Names the pictures build loads, optional ones included, and the two buttons with their places. A
// picture added to build belongs in this list as well.
AssetRequirements grownUpGateRequirements() {
    AssetRequirements r{
        "GrownUpGate",
        {},
        {"black.png", "grownUpGate/card.png", "grownUpGate/title.png", "grownUpGate/hint.png", "grownUpGate/hold.png",
         "grownUpGate/close.png", "grownUpGate/barBack.png", "grownUpGate/bar.png"}};
    r.buttons = {{"hold", "grownUpGate/hold.png", kHoldAt.x, kHoldAt.y},
                 {"close", "grownUpGate/close.png", kCloseAt.x, kCloseAt.y}};
    return r;
}
