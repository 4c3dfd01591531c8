#pragma once
// The maker's animated logo with a particle burst and a jingle. Starts the
// promotion download and opens the main menu 6.0 s after it entered, whatever
// the network does. Takes no input.

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "stage/core/ref.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/node.h"
#include "stage/timeline/timeline.h"

class Splash : public loadAd {
public:
    static Splash* create() { return SceneFactory::createLayer<Splash>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<Splash>(); }

    // Schedules the move to the main menu (1.0 s later); only the first call counts.
    void loadNextScene();

    void onEnterTransitionDidFinish() override;

    stage::Node* getSplashNode() const { return splashNode.get(); }
    stage::Timeline* getSplashTimeline() const { return splashTimeline.get(); }
    stage::ParticleSystem* getPodiumParticle() const { return podiumParticle.get(); }
    bool isLeavingSplash() const { return leavingSplash; }

protected:
    friend class SceneFactory;
    Splash() = default;
    bool init() override;

private:
    stage::RefPtr<stage::Node> splashNode;
    stage::RefPtr<stage::Timeline> splashTimeline;
    stage::RefPtr<stage::ParticleSystem> podiumParticle;
    bool leavingSplash = false;
};
