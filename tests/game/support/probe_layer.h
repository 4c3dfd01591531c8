#pragma once
// A bare scene layer on the game's base chain, for tests of the base itself.

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "stage/director/director.h"

namespace vc_test {

class ProbeLayer : public loadAd {
public:
    static ProbeLayer* create() { return SceneFactory::createLayer<ProbeLayer>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<ProbeLayer>(); }

    // The next creation steps fail while set.
    static inline bool failCreation = false;
    static inline int destroyed = 0;

    double enteredAt = -1;
    double entryFinishedAt = -1;

    void onEnter() override {
        loadAd::onEnter();
        enteredAt = stage::Director::getInstance()->getTotalTime();
    }
    void onEnterTransitionDidFinish() override {
        loadAd::onEnterTransitionDidFinish();
        entryFinishedAt = stage::Director::getInstance()->getTotalTime();
    }

protected:
    friend class ::SceneFactory;
    ProbeLayer() = default;
    ~ProbeLayer() override { ++destroyed; }
    bool init() override { return !failCreation && loadAd::init(); }
};

// The layer of a running scene made by createScene (null when there is none).
inline ProbeLayer* probeOf(stage::Scene* scene) {
    if (!scene) return nullptr;
    for (stage::Node* child : scene->getChildren())
        if (auto* probe = dynamic_cast<ProbeLayer*>(child)) return probe;
    return nullptr;
}

// Runs a new probe scene as the first scene and returns its layer.
inline ProbeLayer* runProbe() {
    stage::Scene* scene = ProbeLayer::createScene();
    stage::Director::getInstance()->runWithScene(scene);
    return probeOf(scene);
}

}  // namespace vc_test
