#pragma once
// The input listeners a scene or panel registers for itself, at its layer's
// scene-graph priority: they hear nothing once the layer has left the running
// scene (and go with it), so their handlers may call the layer directly.

#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"

// A one-touch-at-a-time, swallowing listener calling `layer`'s onTouchBegan
// and, where its class has them, onTouchMoved, onTouchEnded and onTouchCancelled.
template <class T> stage::EventListenerTouchOneByOne* listenToTouches(T* layer) {
    stage::EventListenerTouchOneByOne* listener = stage::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [layer](stage::Touch* t, stage::Event* e) { return layer->onTouchBegan(t, e); };
    if constexpr (requires(stage::Touch * t, stage::Event * e) { layer->onTouchMoved(t, e); })
        listener->onTouchMoved = [layer](stage::Touch* t, stage::Event* e) { layer->onTouchMoved(t, e); };
    if constexpr (requires(stage::Touch * t, stage::Event * e) { layer->onTouchEnded(t, e); })
        listener->onTouchEnded = [layer](stage::Touch* t, stage::Event* e) { layer->onTouchEnded(t, e); };
    if constexpr (requires(stage::Touch * t, stage::Event * e) { layer->onTouchCancelled(t, e); })
        listener->onTouchCancelled = [layer](stage::Touch* t, stage::Event* e) { layer->onTouchCancelled(t, e); };
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return listener;
}

// Turns the accelerometer on and registers a listener calling `layer`'s onAcceleration.
template <class T> void listenToAcceleration(T* layer) {
    stage::Device::setAccelerometerEnabled(true);
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        stage::EventListenerAcceleration::create(
            [layer](stage::Acceleration* a, stage::Event* e) { layer->onAcceleration(a, e); }),
        layer);
}
