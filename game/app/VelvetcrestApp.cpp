#include "app/VelvetcrestApp.h"

#include "host/Promotion.h"
#include "scenes/flow/Policy.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

// The promotion downloads end with the app: none writes into a folder the next run may not own.
VelvetcrestApp::~VelvetcrestApp() { Promotion::destroyInstance(); }

const std::vector<std::string>& VelvetcrestApp::searchPaths() {
    // Assets are looked up by bare name: the earlier folder wins.
    static const std::vector<std::string> paths = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};
    return paths;
}

void VelvetcrestApp::initSurfaceAttributes() {
    stage::SurfaceAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    setSurfaceAttributes(attributes);
}

bool VelvetcrestApp::applicationDidFinishLaunching() {
    stage::Director* director = stage::Director::getInstance();
    if (!director->getView()) director->setView(stage::View::create("thisGame"));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 30);
    director->getView()->setDesignResolutionSize(640, 960, stage::ResolutionPolicy::EXACT_FIT);

    stage::FileUtils* files = stage::FileUtils::getInstance();
    for (const std::string& path : searchPaths()) files->addSearchPath(path);

    stage::Scene* scene = Policy::createScene();
    stage::Settings::getInstance()->setBoolForKey("isAdLoaded", false);
    if (scene) director->runWithScene(scene);
    return true;
}

// A phone game must not play on behind another app: the sound pauses with the frames.
void VelvetcrestApp::applicationDidEnterBackground() {
    stage::Director::getInstance()->stopAnimation();
    stage::AudioEngine* audio = stage::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void VelvetcrestApp::applicationWillEnterForeground() {
    stage::AudioEngine* audio = stage::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    stage::Director::getInstance()->startAnimation();
}
