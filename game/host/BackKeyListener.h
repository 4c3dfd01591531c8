#pragma once
// The back-key listener of the exit dialog's layers, at fixed priority 3: a
// fixed-priority listener outlives its layer, so it holds the layer weakly,
// and the layer removes it when it leaves the running scene.
//
// It passes on the back key (KEY_BACK) and escape (KEY_ESCAPE), the two keys
// the platforms report for it, only while the layer runs and no scene change
// is fading (the back key belongs to neither scene then). A grown-up gate's
// card, asked first, keeps the key to itself.

#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"

template <class T> stage::EventListenerKeyboard* listenToBackKey(T* layer) {
    stage::EventListenerKeyboard* listener = stage::EventListenerKeyboard::create();
    stage::WeakPtr<T> weak(layer);
    listener->onKeyReleased = [weak](stage::KeyCode key, stage::Event* event) {
        if (key != stage::KeyCode::KEY_BACK && key != stage::KeyCode::KEY_ESCAPE) return;
        T* self = weak.get();
        if (!self || !self->isRunning() || stage::Director::getInstance()->isInTransition()) return;
        self->onKeyReleased(key, event);
    };
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 3);
    return listener;
}
