/*
 * Counts references and deletes the object when the last one is released. Weak pointers share a
 * control block, made on first request, whose object pointer turns null when the object dies. The
 * block goes with the object or, if still in use, with its last weak pointer.
 */
#include "stage/core/ref.h"

namespace stage {

void detail::dropWeak(WeakControl* c) {
    if (--c->weakCount == 0 && c->detached) delete c;
}

Ref::~Ref() {
    if (weak_) {
        weak_->object = nullptr;
        if (weak_->weakCount == 0)
            delete weak_;
        else
            weak_->detached = true;
        weak_ = nullptr;
    }
}

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (--refCount_ == 0) {
        // Weak pointers read null from here on, also while the subclasses' destructors run.
        if (weak_) weak_->object = nullptr;
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

detail::WeakControl* Ref::weakControl() {
    if (!weak_) {
        weak_ = new detail::WeakControl;
        weak_->object = this;
    }
    return weak_;
}

}  // namespace stage
