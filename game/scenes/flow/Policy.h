#pragma once
// The first scene of every run: writes the launch-time values of the stored
// settings, shows nothing of its own and hands over to Splash after 0.4 s.

#include "base/SceneFactory.h"
#include "base/loadAd.h"

class Policy : public loadAd {
public:
    static Policy* create() { return SceneFactory::createLayer<Policy>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<Policy>(); }

    void onEnterTransitionDidFinish() override;

protected:
    friend class SceneFactory;
    Policy() = default;
    bool init() override;
};
