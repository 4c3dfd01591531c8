#pragma once
// A fresh engine whose running scene holds one node, with frames of a chosen
// length: what the action and scheduler tests run things on.

#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace vc_test {

struct OnStage {
    explicit OnStage(double frame = 1.0 / 30) : world(withFrame(frame)) {
        scene = stage::Scene::create();
        node = stage::Node::create();
        scene->addChild(node);
        stage::Director::getInstance()->runWithScene(scene);
    }

    static stage::testing::WorldOptions withFrame(double frame) {
        stage::testing::WorldOptions o;
        o.frame = frame;
        return o;
    }

    stage::testing::World world;
    stage::Scene* scene = nullptr;
    stage::Node* node = nullptr;
};

}  // namespace vc_test
