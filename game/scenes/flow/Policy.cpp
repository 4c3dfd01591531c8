/*
 * Overwrites stored switches and numbers while the scene is being made, so the scenes that follow
 * do not read what the last run left. When the entry transition is over, a delayed callback moves
 * on to the splash scene.
 */
#include "scenes/flow/Policy.h"

#include "scenes/flow/Splash.h"
#include "stage/action/actions.h"

#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"
#include "stage/storage/settings.h"

bool Policy::init() {
    if (!loadAd::init()) return false;
    stage::Director::getInstance()->getTextureCache()->removeAllTextures();
    stage::log("policy1 ");

    // Every run starts with sound on, the touch gate open, no banner and the default interstitial timing.
    stage::Settings* settings = stage::Settings::getInstance();
    settings->setBoolForKey("scaleY", false);
    settings->setIntegerForKey("adData", 0);
    settings->setBoolForKey("soundState", true);
    settings->setBoolForKey("effectState", true);
    settings->setBoolForKey("firstStart", true);
    settings->setBoolForKey("touchState", true);
    settings->setBoolForKey("bannerAllowed", false);
    settings->setIntegerForKey("useCase", 2);
    settings->setIntegerForKey("load", 5);
    settings->setIntegerForKey("show", 1);

    stage::log("policy2 ");
    stage::log("policy3 ");
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    stage::log("policy4 ");
    stage::WeakPtr<Policy> self(this);
    // Splash is created inside the callback, not before the wait, because its init() already
    // clears textures and starts the promotion requests; those begin when the 0.4 s are over.
    runAction(stage::Sequence::create({
        stage::DelayTime::create(0.4f),
        stage::CallFunc::create([self] {
            if (self) self->runScene(Splash::createScene());
        }),
    }));
    stage::log("policy5 ");
}
