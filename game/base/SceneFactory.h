#pragma once
// The static creation shared by every scene and panel class:
//
//   static Foo* create() { return SceneFactory::createLayer<Foo>(); }
//   static stage::Scene* createScene() { return SceneFactory::createScene<Foo>(); }
//
// A class befriends SceneFactory so that its constructor and creation step
// (init) can stay protected. A layer whose creation step fails is destroyed at
// once and never reaches a scene: createLayer and createScene then return null
// (with a log line), and Animations::runScene(nullptr) keeps the current scene.

#include <new>
#include <typeinfo>
#include <utility>

#include "stage/platform/log.h"
#include "stage/scene/scene.h"

class SceneFactory {
public:
    // Allocates T, runs its creation step init(args...) and hands the layer to
    // the autorelease pool; null when allocation or the creation step fails.
    template <class T, class... Args> static T* createLayer(Args&&... args) {
        T* layer = new (std::nothrow) T();
        if (!layer) return nullptr;
        if (!layer->init(std::forward<Args>(args)...)) {
            logCreationFailure(typeid(T));
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    // A new scene holding the layer from createLayer<T>(args...) as its only child;
    // null when the layer could not be made.
    template <class T, class... Args> static stage::Scene* createScene(Args&&... args) {
        T* layer = createLayer<T>(std::forward<Args>(args)...);
        if (!layer) {
            stage::logWarning("createScene: no scene, its layer could not be created");
            return nullptr;
        }
        stage::Scene* scene = stage::Scene::create();
        if (!scene) return nullptr;
        scene->addChild(layer);
        return scene;
    }

private:
    static void logCreationFailure(const std::type_info& type);
};
