/*
 * Covers a scene with a loading card, asks the host for an interstitial and uncovers the scene
 * again. loadInterAd stores the layer and menu, and showImage builds the card and starts timed
 * actions that lead through showInterstitial and finishOverlay to removeOverlay. The host's close
 * reply is a second way out through onCloseReturn, so either ending has to cope with a card that
 * the other has already removed. Layer and menu are held weakly and checked before use, because
 * the scene may go while an advertisement is pending.
 */
#include "base/loadAd.h"

#include "host/NDKHelper.h"
#include "host/SendMessageWithParams.h"
#include "stage/action/actions.h"
#include "stage/core/objects.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/particles/particle_system.h"
#include "stage/platform/log.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/ui/menu.h"
#include "stage/ui/progress_bar.h"

namespace {

constexpr const char* kAdGroup = "AdSelectors";

void sendWithBundle(const char* method) {
    stage::Dictionary* params = stage::Dictionary::create();
    params->set("bundleid", stage::String::create("loadADMob"));
    SendMessageWithParams(method, params);
}

// Returns null with nothing attached when the picture cannot be made, so callers check the result
// before using it as a parent. The position is in the parent's coordinates.
stage::Sprite* addSprite(stage::Node* parent, const char* file, stage::Vec2 at, int z) {
    stage::Sprite* sprite = stage::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

// Checks each stored value on its own, so one bad entry does not discard the others: useCase 7,
// load 20 and show 3 become 2, 5 and 3.
AdTiming readAdTiming() {
    stage::Settings* settings = stage::Settings::getInstance();
    AdTiming t;
    t.useCase = settings->getIntegerForKey("useCase", AdTiming::kDefaultUseCase);
    t.load = settings->getIntegerForKey("load", AdTiming::kDefaultLoad);
    t.show = settings->getIntegerForKey("show", AdTiming::kDefaultShow);
    // A timing the overlay cannot run would leave it up, and the menu off, until a host reply that may never come.
    if (t.useCase < 1 || t.useCase > 3) {
        stage::logWarning("ad overlay: useCase %d is not 1, 2 or 3; running as %d", t.useCase,
                          AdTiming::kDefaultUseCase);
        t.useCase = AdTiming::kDefaultUseCase;
    }
    // Both limits are allowed: 0 and 10 pass, while -1 and 11 give the fallback.
    auto bounded = [](int value, int fallback, const char* key) {
        if (value >= 0 && value <= AdTiming::kMaxSeconds) return value;
        stage::logWarning("ad overlay: \"%s\" = %d s is outside 0..%d; using %d", key, value, AdTiming::kMaxSeconds,
                          fallback);
        return fallback;
    };
    t.load = bounded(t.load, AdTiming::kDefaultLoad, "load");
    t.show = bounded(t.show, AdTiming::kDefaultShow, "show");
    return t;
}

loadAd::~loadAd() = default;

// The held reference keeps the sprite alive even after its parent has dropped it, so having a
// parent is what tells that the card is still attached.
stage::Sprite* loadAd::adOverlay() const {
    return overlayRoot && overlayRoot->getParent() ? overlayRoot.get() : nullptr;
}

// Both targets are stored before showImage, which takes its layer from sceneLayer and does nothing
// when that is null.
void loadAd::loadInterAd(stage::Layer* layer, stage::Menu* menu) {
    sceneLayer = layer;
    sceneMenu = menu;
    showImage();
}

void loadAd::enableMenu(bool enabled) {
    if (stage::Menu* menu = sceneMenu.get()) menu->setEnabled(enabled);
}

// Without a layer this returns before any change, leaving the menu, the stored flag and the host
// as they were.
void loadAd::showImage() {
    stage::Layer* layer = sceneLayer.get();
    if (!layer) return;
    const stage::Size visible = stage::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    stage::Settings* settings = stage::Settings::getInstance();

    overlayRoot = stage::Sprite::create("Adloading/bg.png");
    if (!overlayRoot) overlayRoot = stage::Sprite::create();  // the card still covers the scene's touches
    overlayRoot->setPosition(0, 0);
    overlayRoot->setAnchorPoint(stage::Vec2(0, 0));
    layer->addChild(overlayRoot.get(), 9);
    enableMenu(false);
    // Nothing under the loading card reacts to a finger.
    stage::EventListenerTouchOneByOne* swallow = stage::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](stage::Touch*, stage::Event*) { return true; };
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow,
                                                                                                 overlayRoot.get());

    stage::log("ad overlay: shown");
    // Heights count from the bottom: in a 640 x 960 view the bar is centred at (320, 153.6) and
    // the board at (320, 604.8).
    barPoint = stage::Vec2(0.5f * w, 0.5f * h - 0.34f * h);
    boardPoint = stage::Vec2(0.5f * w, 0.5f * h + 0.13f * h);

    // The banner is hidden and the layer's squeeze undone together, because the card is a child of
    // the layer and would be squeezed with it. finishOverlay and onCloseReturn put the squeeze
    // back through setSceneScale.
    settings->setBoolForKey("isOnLoading", true);
    SendMessageWithParams("hideAd", nullptr);
    layer->setScaleY(1.0f);

    // In a portrait view this copy is turned a quarter. Turning the root instead would turn all of
    // its children with it.
    if (stage::Sprite* turned = addSprite(overlayRoot.get(), "Adloading/bg.png", stage::Vec2(0.5f * w, 0.5f * h), 1))
        if (w < h) turned->setRotation(90);

    textBgSprite = addSprite(overlayRoot.get(), "Adloading/textBg.png", boardPoint, 2);
    if (textBgSprite) {
        // The two pictures are children of the board, so their points are in its own coordinates:
        // on a board 300 high, pub sits at y 227.1 and title at 138.9.
        const stage::Size board = textBgSprite->getContentSize();
        const double bw = board.width, bh = board.height;
        pubPoint = stage::Vec2(float(0.5 * bw), float(0.5 * bh + bh * 25.7 / 100));
        titlePoint = stage::Vec2(float(0.5 * bw), float(0.5 * bh - bh * 3.7 / 100));
        pubSprite = addSprite(textBgSprite.get(), "Adloading/pub.png", pubPoint, 2);
        titleSprite = addSprite(textBgSprite.get(), "Adloading/title.png", titlePoint, 2);
    }
    // At z 3 the strip lies over the bar, which is added at z 2 on the same point.
    stripSprite = addSprite(overlayRoot.get(), "Adloading/strip.png", barPoint, 3);

    if (stage::Sprite* bar = stage::Sprite::create("Adloading/bar.png")) {
        progressBar = stage::ProgressBar::create(bar);
        // The midpoint on the left edge and a change rate in x only make the bar grow rightwards
        // at full height.
        progressBar->setMidpoint(stage::Vec2(0, 0.5f));
        progressBar->setBarChangeRate(stage::Vec2(1, 0));
        progressBar->setPercentage(0);
        progressBar->setPosition(barPoint);
        overlayRoot->addChild(progressBar.get(), 2);
    } else {
        // The timing runs on the bar: without its picture an empty one keeps it.
        progressBar = stage::ProgressBar::create(stage::Sprite::create());
        overlayRoot->addChild(progressBar.get(), 2);
    }

    titleParticle = stage::ParticleSystem::create("Adloading/title.plist");
    if (titleParticle) {
        titleParticle->setPosition(boardPoint);
        overlayRoot->addChild(titleParticle.get(), 2);
        titleParticle->resetSystem();
    }

    if (titleSprite) {
        // The two loops run side by side, and the moves in each cancel out, so the title keeps
        // circling around titlePoint. Their periods of 2 s and 4.2 s coincide again after 42 s.
        titleSprite->runAction(stage::RepeatForever::create(stage::Sequence::create({
            stage::MoveBy::create(1.0f, stage::Vec2(0, 10)),
            stage::MoveBy::create(1.0f, stage::Vec2(0, -10)),
        })));
        titleSprite->runAction(stage::RepeatForever::create(stage::Sequence::create({
            stage::MoveBy::create(2.1f, stage::Vec2(5, 0)),
            stage::MoveBy::create(2.1f, stage::Vec2(-5, 0)),
        })));
    }

    // Emptying the group first prevents duplicate entries when the card is shown again. The entry
    // is added before the request goes out, so that even a prompt reply finds it.
    NDKHelper::RemoveSelectorsInGroup(kAdGroup);
    NDKHelper::AddSelector(kAdGroup, "returnFromAD", &loadAd::returnFromAD, this);
    sendWithBundle("requestAdMobInterstitial");

    const AdTiming timing = readAdTiming();
    // The steps run later from actions, one of them on the bar, so they hold a weak reference and
    // do nothing once this object is gone.
    stage::WeakPtr<loadAd> self(this);
    auto step = [self](void (loadAd::*method)()) {
        return stage::CallFunc::create([self, method] {
            if (self) (self.get()->*method)();
        });
    };
    // This case uses neither load nor show and leaves the bar at 0. A single sequence keeps the
    // interstitial ahead of the finish.
    if (timing.useCase == 3) {
        runAction(stage::Sequence::create({
            stage::DelayTime::create(0.2f),
            step(&loadAd::showInterstitial),
            stage::DelayTime::create(0.2f),
            step(&loadAd::finishOverlay),
        }));
        return;
    }
    // The finish hangs on the bar's own actions, so onCloseReturn can cancel it by stopping them.
    // With the defaults (load 5, show 1) the interstitial is requested at 2 s, the bar is full at
    // 6 s and the card goes at 6.2 s.
    progressBar->runAction(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::ProgressTo::create(float(timing.load), 100),
        step(&loadAd::finishOverlay),
    }));
    runAction(stage::Sequence::create({
        stage::DelayTime::create(float(timing.show + 1)),
        step(&loadAd::showInterstitial),
    }));
}

// Replaces the returnFromAD entry, so from here on the group answers only to the close reply.
void loadAd::showInterstitial() {
    NDKHelper::RemoveSelectorsInGroup(kAdGroup);
    NDKHelper::AddSelector(kAdGroup, "onCloseReturn", &loadAd::onCloseReturn, this);
    sendWithBundle("loadAdMobInterstitial");
}

// The banner and scale are restored while the card still covers the scene. If the host's close
// removes the card during the last 0.2 s, removeOverlay returns at once and enabling the menu
// again changes nothing.
void loadAd::finishOverlay() {
    stage::Settings::getInstance()->setBoolForKey("isOnLoading", false);
    SendMessageWithParams("showAd", nullptr);
    setSceneScale(sceneLayer.get());
    stage::WeakPtr<loadAd> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(0.2f),
        stage::CallFunc::create([self] {
            if (!self) return;
            self->removeOverlay();
            self->enableMenu(true);
        }),
    }));
}

// A second call returns at the first line. Detaching the root takes its children along, and
// dropping the references makes adProgressBar and adTitle return null again.
void loadAd::removeOverlay() {
    if (!overlayRoot) return;
    stage::log("ad overlay: gone");
    overlayRoot->removeFromParentAndCleanup(true);
    overlayRoot.reset();
    stripSprite.reset();
    textBgSprite.reset();
    pubSprite.reset();
    titleSprite.reset();
    progressBar.reset();
    titleParticle.reset();
}

void loadAd::returnFromAD(stage::Node*, stage::Ref*) { stage::log("i am called returnFromAD"); }

void loadAd::onCloseReturn(stage::Node*, stage::Ref*) {
    stage::log("i am called onCloseReturn");
    if (adOverlay()) {
        // Stopping the bar first keeps its pending finish step from running after the card has
        // been closed here.
        if (progressBar) progressBar->stopAllActions();
        removeOverlay();
    }
    setSceneScale(sceneLayer.get());
    stage::Settings::getInstance()->setBoolForKey("isOnLoading", false);
    enableMenu(true);
}
