#pragma once
// The two endings of a create(): hand the creator's reference to the
// autorelease pool, after init() where the class has one.

#include "stage/core/ref.h"

namespace stage::detail {

template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Null, with the object destroyed, when its init() fails.
template <class T> T* initializedAndAutoreleased(T* object) {
    if (!object->init()) {
        object->release();  // the only reference: this destroys it
        return nullptr;
    }
    return autoreleased(object);
}

}  // namespace stage::detail
