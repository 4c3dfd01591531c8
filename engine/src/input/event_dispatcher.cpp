// Listener registry and delivery.
//
// Every dispatch works on its own snapshot of retained listeners, so handlers
// may add or remove listeners (all of them too) freely: a listener removed
// meanwhile is skipped (it is no longer registered), one added meanwhile is
// skipped (it arrived after the dispatch began).
#include "stage/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/platform/log.h"
#include "stage/scene/node.h"
#include "stage/scene/scene.h"

namespace stage {

namespace {
bool acceleratorOn = false;
}

void Device::setAccelerometerEnabled(bool on) { acceleratorOn = on; }
bool Device::isAccelerometerEnabled() { return acceleratorOn; }

namespace {
bool inRunningScene(const Node* n) {
    if (!n) return false;
    Scene* running = Director::getInstance()->getRunningScene();
    return running && n->isRunning() && n->getScene() == running;
}
}  // namespace

struct EventDispatcher::Impl {
    std::vector<RefPtr<EventListener>> listeners;
    std::uint64_t arrivals = 0;
    bool touchesEnabled = true;
    // Touch id → listeners that claimed it at touch-began, in delivery order.
    std::unordered_map<int, std::vector<RefPtr<EventListener>>> claims;

    struct Snapshot {
        std::vector<RefPtr<EventListener>> listeners;
        std::uint64_t lastArrival = 0;  // listeners registered later are not asked
    };
    enum class Phase { Moved, Ended, Cancelled };

    // `node` null: a fixed-priority listener.
    void add(EventListener* listener, Node* node, int priority);
    Snapshot ordered(EventListener::Kind kind);
    static bool stillDeliverable(const EventListener* l, std::uint64_t lastArrival);
    void deliverToClaimers(Touch* touch, Phase phase);
    // Keys and accelerations: every listener of the kind, in order, until one stops the event.
    template <class Listener, class Handler, class Arg>
    void deliverToAll(EventListener::Kind kind, Handler Listener::*handler, Arg arg);
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::Impl::add(EventListener* listener, Node* node, int priority) {
    if (listener->registered_) {
        logWarning("EventDispatcher: listener already registered");
        return;
    }
    listener->registered_ = true;
    listener->sceneGraph_ = node != nullptr;
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    listener->arrival_ = ++arrivals;
    listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener && node) impl_->add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (listener) impl_->add(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    auto& ls = impl_->listeners;
    auto it = std::find_if(ls.begin(), ls.end(), [&](const auto& l) { return l.get() == listener; });
    listener->registered_ = false;
    if (it != ls.end()) ls.erase(it);  // the snapshot of a dispatch in progress keeps it alive
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (!node) return;
    auto& ls = impl_->listeners;
    std::vector<RefPtr<EventListener>> removed;
    for (auto& l : ls)
        if (l->sceneGraph_ && l->node_.get() == node) removed.push_back(l);
    for (auto& l : removed) removeEventListener(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    // Taken out first: releasing a listener may destroy closures that own nodes.
    takeAllEventListeners();
}

std::vector<RefPtr<EventListener>> EventDispatcher::takeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all;
    all.swap(impl_->listeners);
    for (auto& l : all) l->registered_ = false;
    impl_->claims.clear();
    return all;
}

void EventDispatcher::restoreEventListeners(const std::vector<RefPtr<EventListener>>& listeners) {
    for (const RefPtr<EventListener>& l : listeners) {
        if (!l || l->registered_) continue;
        if (!l->sceneGraph_)
            impl_->add(l.get(), nullptr, l->fixedPriority_);
        else if (Node* node = l->node_.get())
            impl_->add(l.get(), node, 0);
    }
}

std::size_t EventDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (const auto& l : impl_->listeners)
        if (!l->sceneGraph_ || l->node_) ++n;
    return n;
}

bool EventDispatcher::hearsTouches() const {
    if (!impl_->touchesEnabled) return false;
    for (const auto& l : impl_->listeners) {
        if (l->getKind() != EventListener::Kind::TouchOneByOne || !l->isEnabled()) continue;
        if (!l->sceneGraph_ || inRunningScene(l->node_.get())) return true;
    }
    return false;
}

void EventDispatcher::setTouchesEnabled(bool on) {
    impl_->touchesEnabled = on;
    if (!on) impl_->claims.clear();
}

bool EventDispatcher::areTouchesEnabled() const { return impl_->touchesEnabled; }

namespace {

// Scene-graph listeners follow drawing order, assigned here by the same walk
// the renderer's visit makes (visibility aside: hidden nodes still hear touches).
void assignDrawOrder(Node* n, std::uint64_t& counter, std::unordered_map<const Node*, std::uint64_t>& order) {
    const auto& children = n->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) assignDrawOrder(children[i], counter, order);
    order[n] = ++counter;
    for (; i < children.size(); ++i) assignDrawOrder(children[i], counter, order);
}

}  // namespace

// Fixed priority < 0 ascending, then scene graph from the top drawn down (by
// global z first), then fixed priority >= 0 ascending; ties by arrival.
EventDispatcher::Impl::Snapshot EventDispatcher::Impl::ordered(EventListener::Kind kind) {
    Snapshot out;
    out.lastArrival = arrivals;
    std::vector<EventListener*> fixedLow, graph, fixedHigh;
    auto& ls = listeners;
    // Scene-graph listeners whose node is gone are dropped for good.
    ls.erase(std::remove_if(ls.begin(), ls.end(),
                            [](const RefPtr<EventListener>& l) {
                                if (l->sceneGraph_ && !l->node_) {
                                    l->registered_ = false;
                                    return true;
                                }
                                return false;
                            }),
             ls.end());
    for (auto& l : ls) {
        if (l->getKind() != kind || !l->isEnabled()) continue;
        if (l->sceneGraph_) {
            if (inRunningScene(l->node_.get())) graph.push_back(l.get());
        } else {
            (l->getFixedPriority() < 0 ? fixedLow : fixedHigh).push_back(l.get());
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) { return a->getFixedPriority() < b->getFixedPriority(); };
    std::stable_sort(fixedLow.begin(), fixedLow.end(), byPriority);
    std::stable_sort(fixedHigh.begin(), fixedHigh.end(), byPriority);
    if (graph.size() > 1) {
        std::unordered_map<const Node*, std::uint64_t> order;
        std::uint64_t counter = 0;
        assignDrawOrder(Director::getInstance()->getRunningScene(), counter, order);
        std::stable_sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
            const Node* na = a->node_.get();
            const Node* nb = b->node_.get();
            if (na->getGlobalZOrder() != nb->getGlobalZOrder()) return na->getGlobalZOrder() > nb->getGlobalZOrder();
            const auto oa = order[na], ob = order[nb];
            if (oa != ob) return oa > ob;
            return a->arrival_ > b->arrival_;  // same node: the later registration first
        });
    }
    out.listeners.reserve(fixedLow.size() + graph.size() + fixedHigh.size());
    for (auto* l : fixedLow) out.listeners.emplace_back(l);
    for (auto* l : graph) out.listeners.emplace_back(l);
    for (auto* l : fixedHigh) out.listeners.emplace_back(l);
    return out;
}

// Still to be asked: registered, enabled, not newer than the dispatch and, for
// scene-graph listeners, with a node in the running scene.
bool EventDispatcher::Impl::stillDeliverable(const EventListener* l, std::uint64_t lastArrival) {
    if (!l->isRegistered() || !l->isEnabled() || l->arrival_ > lastArrival) return false;
    return !l->sceneGraph_ || inRunningScene(l->node_.get());
}

void EventDispatcher::dispatchTouchBegan(Touch* touch) {
    if (!touch || !impl_->touchesEnabled) return;
    RefPtr<Touch> keep(touch);
    Impl::Snapshot snap = impl_->ordered(EventListener::Kind::TouchOneByOne);
    std::vector<RefPtr<EventListener>> claimers;
    Event event;
    for (auto& l : snap.listeners) {
        if (!Impl::stillDeliverable(l.get(), snap.lastArrival)) continue;
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        bool claimed = false;
        if (t->onTouchBegan) {
            auto call = t->onTouchBegan;  // the handler may replace itself
            claimed = call(touch, &event);
        }
        if (claimed) claimers.push_back(l);
        if ((claimed && t->isSwallowTouches()) || event.isStopped()) break;
    }
    if (claimers.empty())
        impl_->claims.erase(touch->getId());
    else if (impl_->touchesEnabled)
        impl_->claims[touch->getId()] = std::move(claimers);
}

void EventDispatcher::Impl::deliverToClaimers(Touch* touch, Phase phase) {
    if (!touch || !touchesEnabled) return;
    RefPtr<Touch> keep(touch);
    auto it = claims.find(touch->getId());
    if (it == claims.end()) return;
    std::vector<RefPtr<EventListener>> claimers;
    if (phase == Phase::Moved)
        claimers = it->second;
    else {
        claimers = std::move(it->second);
        claims.erase(it);
    }
    Event event;
    for (auto& l : claimers) {
        if (!stillDeliverable(l.get(), arrivals)) continue;
        auto* t = static_cast<EventListenerTouchOneByOne*>(l.get());
        const auto& fn = phase == Phase::Moved   ? t->onTouchMoved
                         : phase == Phase::Ended ? t->onTouchEnded
                                                 : t->onTouchCancelled;
        if (fn) {
            auto call = fn;  // the handler may replace itself
            call(touch, &event);
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchMoved(Touch* touch) { impl_->deliverToClaimers(touch, Impl::Phase::Moved); }
void EventDispatcher::dispatchTouchEnded(Touch* touch) { impl_->deliverToClaimers(touch, Impl::Phase::Ended); }
void EventDispatcher::dispatchTouchCancelled(Touch* touch) { impl_->deliverToClaimers(touch, Impl::Phase::Cancelled); }

template <class Listener, class Handler, class Arg>
void EventDispatcher::Impl::deliverToAll(EventListener::Kind kind, Handler Listener::*handler, Arg arg) {
    Snapshot snap = ordered(kind);
    Event event;
    for (auto& l : snap.listeners) {
        if (!stillDeliverable(l.get(), snap.lastArrival)) continue;
        auto* listener = static_cast<Listener*>(l.get());
        if (listener->*handler) {
            auto call = listener->*handler;  // the handler may replace itself
            call(arg, &event);
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    impl_->deliverToAll(EventListener::Kind::Keyboard, &EventListenerKeyboard::onKeyPressed, key);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    impl_->deliverToAll(EventListener::Kind::Keyboard, &EventListenerKeyboard::onKeyReleased, key);
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acc) {
    Acceleration copy = acc;  // handlers get a pointer they may write through
    impl_->deliverToAll(EventListener::Kind::Acceleration, &EventListenerAcceleration::onAcceleration, &copy);
}

}  // namespace stage
