/*
 * Shows the logo with its jingle while the promotion requests run, then leaves for the main menu
 * whether or not they were answered. init() resets the stored promotion state, builds the picture,
 * sends the requests and starts a 5.0 s clock. When that runs out, the HTTP client is destroyed
 * and loadNextScene() waits another 1.0 s, so the change comes after about 6 s.
 */
#include "scenes/flow/Splash.h"

#include "base/AssetRequirements.h"
#include "host/Promotion.h"
#include "scenes/flow/MainMenu.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/net/http_client.h"
#include "stage/render/texture_cache.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

namespace {

constexpr const char* kSplashFile = "splashPortBrightloom.csb";
constexpr const char* kSplashAnimation = "timeLineSN";
constexpr const char* kPodiumParticle = "particles/onPodium.plist";
constexpr const char* kJingle = "allPubSounds/Brightloom.mp3";

}  // namespace

AssetRequirements splashRequirements() {
    return {"Splash", {{kSplashFile, {}, {kSplashAnimation}}}, {kPodiumParticle, kJingle}};
}

bool Splash::init() {
    if (!loadAd::init()) return false;
    stage::Director::getInstance()->getTextureCache()->removeAllTextures();

    // Every run fetches the promotion documents and images afresh.
    stage::Settings* settings = stage::Settings::getInstance();
    // The text "NULL" is stored, not an empty value, so code that reads these keys has to compare
    // with that word.
    settings->setStringForKey("rulesMetaResponce", "NULL");
    settings->setStringForKey("rulesExitMetaResponce", "NULL");
    settings->setStringForKey("exitImagePath", "NULL");
    settings->setStringForKey("adImagePath", "NULL");
    settings->setStringForKey("newImagePath", "NULL");
    // The spelling is part of the stored key; correcting it here alone would write a different
    // setting.
    settings->setBoolForKey("laodingImages", true);
    settings->setBoolForKey("downloadAdImageComplete", false);
    settings->setBoolForKey("downloadExitImageComplete", false);
    settings->setBoolForKey("downloadThumbImageComplete", false);

    podiumParticle = stage::ParticleSystem::create(kPodiumParticle);
    if (podiumParticle) {
        podiumParticle->setPosition(320, 430);
        addChild(podiumParticle.get(), 6);
        // Kept quiet until onEnterTransitionDidFinish() restarts it together with the jingle.
        podiumParticle->stopSystem();
    }

    splashNode = stage::SceneFile::createNode(kSplashFile);
    splashTimeline = stage::SceneFile::createTimeline(kSplashFile);
    // Holds the first frame during the transition; the animation is started once the scene has
    // fully arrived.
    if (splashTimeline) splashTimeline->gotoFrameAndPause(0);
    if (splashNode) {
        splashNode->setPosition(320, 480);
        splashNode->setAnchorPoint(stage::Vec2(0.5f, 0.5f));
        addChild(splashNode.get(), 0);
        if (splashTimeline) splashNode->runAction(splashTimeline.get());
    }

    // Sent after the resets above, so they cannot wipe out an answer.
    Promotion::instance()->callForLinks();

    // The way to the main menu must not depend on the logo file: without it the layer keeps the time.
    stage::Node* clock = splashNode ? splashNode.get() : this;
    stage::WeakPtr<Splash> self(this);
    clock->runAction(stage::Sequence::create({
        stage::DelayTime::create(5.0f),
        stage::CallFunc::create([self] {
            if (!self || self->leavingSplash) return;
            // Promotion documents still unanswered are dropped; the stored defaults stand.
            stage::HttpClient::destroyInstance();
            self->loadNextScene();
        }),
    }));
    return true;
}

// The logo animation starts at once; the particles and the jingle join it 1.0 s later. This runs
// apart from the clock in init() and does not decide when the scene ends.
void Splash::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    stage::WeakPtr<Splash> self(this);
    runAction(stage::Sequence::create({
        stage::CallFunc::create([self] {
            if (self && self->splashTimeline) self->splashTimeline->play(kSplashAnimation, false);
        }),
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([self] {
            if (!self) return;
            if (self->podiumParticle) self->podiumParticle->resetSystem();
            self->playEffect(kJingle, false);
        }),
        stage::DelayTime::create(1.66f),
    }));
}

void Splash::loadNextScene() {
    // The flag is set on the first call and not cleared here, so a repeated call cannot queue a
    // second scene change.
    if (leavingSplash) return;
    leavingSplash = true;
    stage::WeakPtr<Splash> self(this);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([self] {
            if (!self) return;
            // Has to come before MainMenu::createScene(): the menu registers its listeners in
            // init(), and clearing them afterwards would leave it deaf to touches.
            stage::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
            self->runScene(MainMenu::createScene());
        }),
    }));
}
