#pragma once
// Reference counting for every engine object.
//
// An object starts with one reference owned by its creator. `create()`
// functions hand that reference to the autorelease pool, which drops it at the
// end of the frame, so an object nobody retained by then is destroyed.
// Containers (a parent's children, the action manager, the scheduler, the
// director's running scene) retain what they hold.
//
// WeakPtr observes an object without keeping it alive: once the object is
// destroyed every WeakPtr to it reads null. Use it wherever a callback, a timer
// or a registry entry may outlive the node it talks to.

#include <atomic>
#include <cstdint>
#include <utility>

namespace stage {

class Ref;

namespace detail {
// Shared between an object and its weak pointers; outlives the object.
struct WeakControl {
    Ref* object = nullptr;  // null once the object's destruction began
    std::uint32_t weakCount = 0;
    bool detached = false;  // the object no longer points here: the last weak pointer deletes it
};
// Drops one weak reference; deletes the block after the object and the last weak pointer are gone.
void dropWeak(WeakControl* c);
}  // namespace detail

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; destroys the object when none is left.
    void release();
    // Hands one reference to the current autorelease pool.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    template <class T> friend class WeakPtr;
    detail::WeakControl* weakControl();

    unsigned refCount_ = 1;
    detail::WeakControl* weak_ = nullptr;
};

// Pending releases, drained by the director at the end of each frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases everything added so far (objects added while draining wait for the next drain).
    static void drain();
    static std::size_t pendingCount();
};

// Owning smart pointer: retains on copy/assign, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

// Non-owning pointer that reads null once the object is gone.
template <class T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) { reset(p); }
    WeakPtr(const WeakPtr& o) { acquire(o.c_); }
    WeakPtr& operator=(const WeakPtr& o) {
        if (this != &o) {
            drop();
            acquire(o.c_);
        }
        return *this;
    }
    WeakPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    ~WeakPtr() { drop(); }

    // The object, or null when it has been destroyed.
    T* get() const { return c_ && c_->object ? static_cast<T*>(c_->object) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }
    void reset(T* p = nullptr) {
        drop();
        if (p) acquire(static_cast<Ref*>(p)->weakControl());
    }

private:
    void acquire(detail::WeakControl* c) {
        c_ = c;
        if (c_) ++c_->weakCount;
    }
    void drop() {
        if (c_) detail::dropWeak(std::exchange(c_, nullptr));
    }
    detail::WeakControl* c_ = nullptr;
};

}  // namespace stage
