/*
 * Builds the title screen, brings its parts in on a timed schedule and turns taps into play, the
 * store page or a title replay. init() clears the stored choices of the previous round and loads
 * nodes and timelines; onEnter() puts them on stage and starts the music and the princess;
 * onEnterTransitionDidFinish() plays the welcome and flies the buttons in. The two flags busy and
 * titleReady decide which taps count. A node or timeline that failed to load stays null, and the
 * steps that use it check for that, so the rest of the menu still works.
 */
#include "scenes/flow/MainMenu.h"

#include "base/AssetRequirements.h"
#include "base/SceneListeners.h"
#include "host/GrownUpGate.h"
#include "host/SendMessageWithParams.h"
#include "scenes/flow/GamePlaySceneSelection.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

namespace {

constexpr const char* kRootFile = "mainMenu.csb";
constexpr const char* kPlayFile = "playBtn.csb";
constexpr const char* kMoreFunFile = "moreFun.csb";
constexpr const char* kTitleFile = "title.csb";
constexpr const char* kPrincessFile = "mainGirl.csb";
constexpr const char* kHeartParticle = "particles/playHeart.plist";
constexpr const char* kStoreSearch = "market://search?q=pub:Brightloom";
constexpr const char* kSelectionSound = "sounds/selection.mp3";

stage::Timeline* timelineOf(const char* file) { return stage::SceneFile::createTimeline(file); }

// The timeline has to run as an action on its node before play() can show anything, so onEnter()
// attaches them all before the first animation starts. A null on either side leaves that part
// still.
void attach(stage::Node* node, stage::Timeline* timeline) {
    if (node && timeline) node->runAction(timeline);
}

// Starting another animation on the same timeline replaces the current one; startPlay() uses this
// to turn the looping "stay" into "outGoing".
void play(stage::Timeline* timeline, const char* animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

// Shared by the requirements and onEnter(), so the declared button and the one on screen cannot
// drift apart.
constexpr stage::Vec2 kSoundButton(60, 700);

}  // namespace

// The node and animation names here repeat those used in init(), onEnter() and the touch code; a
// rename has to be made in both places. "sounds/welcome.mp3" and "welcome.mp3" are two separate
// files: the first greets on arrival, the second answers a tap on the title.
AssetRequirements mainMenuRequirements() {
    AssetRequirements r = {"MainMenu",
                           {
                               {kRootFile, {"playBtn", "moreFun", "title", "mainGirl", "Particle_2"}, {}},
                               {kPlayFile, {}, {"inComing", "stay", "outGoing"}},
                               {kMoreFunFile, {}, {"inComing"}},
                               {kTitleFile, {}, {"inComing", "onTouch"}},
                               {kPrincessFile, {}, {"blinking", "action1"}},
                           },
                           {kHeartParticle, "black.png", "bg.mp3", "sounds/welcome.mp3", "welcome.mp3", kSelectionSound,
                            "soundOn.png", "soundOff.png"}};
    // The buttons once they have flown in, and the title once it has dropped.
    r.touchTargets = {{kRootFile,
                       {{"playBtn", "inComing"}, {"moreFun", "inComing"}, {"title", "inComing"}},
                       {"playBtn", "moreFun", "title"}}};
    r.buttons = {{"sound", "soundOn.png", kSoundButton.x, kSoundButton.y}};
    return r;
}

// Fails when the base layer fails, but not for a missing scene file: that leaves null members
// behind and still returns true.
bool MainMenu::init() {
    if (!loadAd::init()) return false;
    stage::Director* director = stage::Director::getInstance();
    // Comes before this screen loads anything, so the cache loses what earlier scenes left and not
    // the menu's own images.
    director->getTextureCache()->removeAllTextures();

    stage::Settings* settings = stage::Settings::getInstance();
    settings->setBoolForKey("bannerAllowed", true);
    // Written each time a menu is made, so passing through the title screen discards the stored
    // cap, dress, glasses and shoes along with the three progress flags below.
    settings->setIntegerForKey("cap", -1);
    settings->setIntegerForKey("dress", -1);
    settings->setIntegerForKey("glasses", -1);
    settings->setIntegerForKey("shoes", -1);
    settings->setBoolForKey("cleaned", false);
    settings->setBoolForKey("doorOpen", false);
    settings->setBoolForKey("cutReached", false);

    listenToAcceleration(this);
    touchListener = listenToTouches(this);

    busy = false;
    titleReady = false;

    heartParticle = stage::ParticleSystem::create(kHeartParticle);
    rootNode = stage::SceneFile::createNode(kRootFile);
    rootTimeline = timelineOf(kRootFile);
    if (rootNode) {
        playButton = rootNode->getChildByName("playBtn");
        moreFunButton = rootNode->getChildByName("moreFun");
        titleNode = rootNode->getChildByName("title");
        playBurst = rootNode->getChildByName<stage::ParticleSystem*>("Particle_2");
        princessNode = rootNode->getChildByName("mainGirl");
    }
    playTimeline = timelineOf(kPlayFile);
    moreFunTimeline = timelineOf(kMoreFunFile);
    titleTimeline = timelineOf(kTitleFile);
    princessTimeline = timelineOf(kPrincessFile);
    // A second timeline of the same file, because one timeline plays one animation at a time: B
    // loops "blinking" while the other plays "action1" over it.
    princessTimelineB = timelineOf(kPrincessFile);
    // Held back here so that the burst waits for startPlay(), which restarts it with
    // resetSystem().
    if (playBurst) playBurst->stopSystem();
    return true;
}

// Children are added and timelines attached before the base class's onEnter() at the end, so they
// are already in place when the layer itself enters.
void MainMenu::onEnter() {
    playbackGroundMusic("bg.mp3");
    addSoundButton(kSoundButton, this);

    if (heartParticle) {
        heartParticle->setPosition(320, 480);
        addChild(heartParticle.get(), 6);
        heartParticle->stopSystem();
    }

    if (rootNode) addChild(rootNode.get(), 0);
    attach(rootNode.get(), rootTimeline.get());
    attach(playButton.get(), playTimeline.get());
    attach(moreFunButton.get(), moreFunTimeline.get());
    attach(titleNode.get(), titleTimeline.get());
    attach(princessNode.get(), princessTimeline.get());
    attach(princessNode.get(), princessTimelineB.get());

    blackImage = addBlackImage();

    stage::Settings* settings = stage::Settings::getInstance();
    settings->setBoolForKey("bannerAllowed", true);
    // Stored before the overlay reads it: its dialog must leave the menu unsqueezed and without a banner.
    settings->setBoolForKey("isOnMain", true);
    promoOverlay = mainAd::createmainAd(nullptr, this);
    settings->setBoolForKey("isAdShowing", false);
    SendMessageWithParams("hideAd", nullptr);
    // Full height again, in step with the "hideAd" message just sent.
    setScaleY(1.0f);
    if (promoOverlay) addChild(promoOverlay.get(), 30);

    play(princessTimelineB.get(), "blinking", true);

    // Weak on purpose: a RefPtr captured by an action that repeats forever would let that action
    // keep the menu alive.
    stage::WeakPtr<MainMenu> self(this);
    // One round lasts 1.0 + 5.83 = 6.83 s, so "action1" starts about 1.0 s, 7.83 s and 14.66 s
    // after this call.
    runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([self] {
            if (self) play(self->princessTimeline.get(), "action1", false);
        }),
        stage::DelayTime::create(5.83f),
    })));

    loadAd::onEnter();
}

// Counted from the end of the transition, the voice comes at 1.0 s, the three fly-ins at 1.4 s,
// and at 3.06 s the play button begins its idle loop and the title accepts taps. The 1.66 s wait
// gives "inComing" its time before "stay" replaces it on the same timeline.
void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    stage::WeakPtr<MainMenu> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([self] {
            if (self) self->playEffect("sounds/welcome.mp3", false);
        }),
        stage::DelayTime::create(0.4f),
        stage::CallFunc::create([self] {
            if (!self) return;
            play(self->moreFunTimeline.get(), "inComing", false);
            play(self->titleTimeline.get(), "inComing", false);
            play(self->playTimeline.get(), "inComing", false);
        }),
        stage::DelayTime::create(1.66f),
        stage::CallFunc::create([self] {
            if (!self) return;
            play(self->playTimeline.get(), "stay", true);
            self->titleReady = true;
        }),
    }));
}

bool MainMenu::onTouchBegan(stage::Touch* touch, stage::Event*) {
    stage::log("enguage is = %i", int(busy));
    stage::log("!isSceneTouchEnable() is = %i", int(!isSceneTouchEnable()));
    // busy is set by startPlay(), so a second tap on play cannot start another scene change while
    // the first is under way.
    if (!isSceneTouchEnable() || busy) return false;

    // The point is in the layer's space while the boxes are in that of rootNode, the buttons'
    // parent. The two agree because rootNode is added without a position or scale; moving it would
    // shift the touch areas away from the pictures.
    const stage::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (moreFunButton && moreFunButton->getBoundingBox().containsPoint(p)) openStorePage();
    if (playButton && playButton->getBoundingBox().containsPoint(p)) {
        startPlay();
        return false;
    }
    if (titleNode && titleReady && titleNode->getBoundingBox().containsPoint(p)) {
        // Closed until the delayed callback below opens it again, so taps within the next 1.0 s
        // neither restart the animation nor stack up voices.
        titleReady = false;
        playEffect("welcome.mp3", false);
        stage::WeakPtr<MainMenu> self(this);
        titleNode->runAction(stage::Sequence::create({
            stage::CallFunc::create([self] {
                if (self) play(self->titleTimeline.get(), "onTouch", false);
            }),
            stage::DelayTime::create(1.0f),
            stage::CallFunc::create([self] {
                if (self) self->titleReady = true;
            }),
        }));
    }
    return true;
}

void MainMenu::openStorePage() {
    // Cuts off a welcome voice that may still be speaking, so the click is heard alone.
    stopAllEffect();
    playEffect(kSelectionSound, false);
    // A store that cannot be opened leaves the menu as it is.
    GrownUpGate::openAddress(kStoreSearch);
}

// Shuts the menu down in order: taps are blocked first, then the stored level goes back to index
// 0, listeners and actions are dropped, the banner is requested and shown, and the selection scene
// is made last.
void MainMenu::startPlay() {
    stopAllEffect();
    playEffect(kSelectionSound, false);

    busy = true;
    play(playTimeline.get(), "outGoing", false);
    if (playBurst) playBurst->resetSystem();

    stage::Settings* settings = stage::Settings::getInstance();
    settings->setIntegerForKey("cLevel", 0);
    settings->setBoolForKey("firstLoad", false);

    removeListenersToLeave();
    // Ends the layer's own sequences. If play is tapped before the arrival sequence is over, its
    // pending "stay" would otherwise replace "outGoing".
    stopAllActions();
    stopAllEffect();

    loadBannerAd(this);

    // Undoes the true stored in onEnter(), before the banner is asked to show.
    settings->setBoolForKey("isOnMain", false);
    SendMessageWithParams("showAd", nullptr);

    // The click started at the top was silenced by the second stopAllEffect(), so it is played
    // again for the way out.
    playEffect(kSelectionSound, false);
    // A selection that could not be made leaves the menu answering.
    if (!runScene(GamePlaySceneSelection::createScene())) busy = false;
}
