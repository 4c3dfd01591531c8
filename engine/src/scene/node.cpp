/*
 * Keeps the scene tree: ownership of children, life cycle hooks, transforms, and drawing order. A
 * parent holds one reference to each child, while parent_ is a plain back pointer. Adding to a
 * running node enters the child at once, and removing a running child sends it the exit hooks
 * before unlinking it. Hooks may change the tree, so the walks that call them use snapshots and
 * check parent_ again. Changes of z order only mark the list dirty; it is sorted when next read
 * through getChildren or visit.
 */
#include "stage/scene/node.h"

#include <algorithm>

#include "core/autoreleased.h"
#include "stage/action/action.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/scene/scene.h"

namespace stage {

namespace {
// Shared by all nodes and not atomic, so children must be added on one thread.
std::uint64_t nextArrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

// One step of the opacity and colour cascade: own value times the parent's displayed one.
std::uint8_t cascade(std::uint8_t own, std::uint8_t parent) { return std::uint8_t(unsigned(own) * parent / 255); }
// Rounds down in each channel: 200 under a parent's 128 gives 25600 / 255 = 100, while 255 leaves
// the other value unchanged.
Color3B cascade(Color3B own, Color3B parent) {
    return Color3B{cascade(own.r, parent.r), cascade(own.g, parent.g), cascade(own.b, parent.b)};
}

// Children at the time of the call, kept alive while hooks run (a hook may remove siblings).
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Node::Node() = default;

// A child someone else still holds outlives this node, so its back pointer is cleared first. No
// exit hooks or cleanup run here.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() { return detail::initializedAndAutoreleased(new Node); }

// ---- hierarchy ----

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->parent_) {
        logWarning("Node: \"%s\" already has a parent; not added again", child->name_.c_str());
        return;
    }
    // A node (or one of its ancestors) as its own child would make a cycle.
    for (const Node* n = this; n; n = n->parent_)
        if (n == child) {
            logWarning("Node: \"%s\" is this node or one of its ancestors; not added", child->name_.c_str());
            return;
        }
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZOrder;
    // A fresh number on every add puts a child that was removed and added again behind siblings of
    // equal z.
    child->arrival_ = ++nextArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) {
        // onEnter may remove the child again and drop the last other reference.
        RefPtr<Node> keep(child);
        child->onEnter();
        // If this node has not finished entering, the child gets this call later, from the node's
        // own onEnterTransitionDidFinish. The parent check covers a child that its onEnter hook
        // moved away.
        if (entered_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // Set before adding, so the child's onEnter hooks already see the name.
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this) detachChild(child, cleanup);
}

// The exit hooks and cleanup run while the child is still linked, so they can reach its parent and
// scene. With cleanup false, actions and scheduled callbacks stay registered.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks may have changed the children: find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A hook has already removed the child, and with it the reference held for children_; a second
    // release would be one too many.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A hook may have removed or moved a later sibling, hence the check before each detach.
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) detachChild(child.get(), cleanup);
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Arrival numbers are unique, so a plain sort gives a fixed order: (z 0, arrival 5), (z -1,
    // arrival 9), (z 0, arrival 3) become arrivals 9, 3, 5.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Node* Node::getChildByName(const std::string& name) const {
    // Direct children only. The list is not sorted first, so among equal names the winner can
    // change after a sort.
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Each name is looked up among the children of the node found before it; an empty list gives this
// node.
Node* Node::getChildByPath(std::initializer_list<std::string> names) const {
    const Node* n = this;
    for (const std::string& name : names) {
        n = n->getChildByName(name);
        if (!n) return nullptr;
    }
    return const_cast<Node*>(n);
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as in a tree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // Only the parent's list depends on this value. The arrival number stays, so among equals the
    // node keeps its place by time of adding.
    if (parent_) parent_->childrenDirty_ = true;
}

// ---- geometry ----

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}
void Node::setContentSize(const Size& s) { contentSize_ = s; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

AffineTransform Node::getNodeToParentTransform() const {
    // Scale and rotation pivot on the anchor point. Normally the anchor sits at
    // the position; with ignoreAnchor the position is the lower-left corner.
    const Vec2 anchor = getAnchorPointInPoints();
    const Vec2 pivot = ignoreAnchor_ ? position_ + anchor : position_;
    AffineTransform t = AffineTransform::scale(scaleX_, scaleY_);
    // The right-hand factor applies first, so the node is scaled along its own axes and then
    // turned; the other order would skew it under unequal scales.
    if (rotation_ != 0) t = AffineTransform::rotationClockwise(rotation_) * t;
    // t ∘ translate(-anchor), then translate(pivot)
    const Vec2 moved = t.apply(-anchor);
    // With ignoreAnchor, position (10, 20), size 100 x 50, a middle anchor and scale 2, the pivot
    // is (60, 45) and moved is (-100, -50). The translation is (-40, -5), which leaves the centre
    // at (60, 45).
    t.tx = moved.x + pivot.x;
    t.ty = moved.y + pivot.y;
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Ancestors multiply from the left, nearest first, ending with the root. Nothing is cached, so
    // the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    // Covers this node's own content rectangle in the parent's space; children that reach outside
    // it do not count.
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- appearance ----

// From the root down, rounding as visit() does, so the values are the drawn ones.
std::uint8_t Node::getDisplayedOpacity() const {
    return parent_ ? cascade(opacity_, parent_->getDisplayedOpacity()) : opacity_;
}

Color3B Node::getDisplayedColor() const { return parent_ ? cascade(color_, parent_->getDisplayedColor()) : color_; }

// ---- actions and scheduling ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    scheduler()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    RefPtr<Node> keep(this);  // the action manager may hold the last reference
    scheduler()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action && action->getTarget() == this) scheduler()->removeAction(action);
}
void Node::stopActionByTag(int tag) { scheduler()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return scheduler()->getActionByTag(tag, const_cast<Node*>(this)); }
std::size_t Node::getNumberOfRunningActions() const {
    return scheduler()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, key);
}
void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, const_cast<Node*>(this)); }

void Node::scheduleUpdate() {
    // The callback holds a plain pointer to this node, not a reference. It shares its key with
    // schedule, so unschedule("update") stops it too.
    schedule([this](float dt) { update(dt); }, 0, "update");
}
void Node::unscheduleUpdate() { unschedule("update"); }

void Node::cleanup() {
    RefPtr<Node> keep(this);  // the action manager may hold the last reference
    Scheduler* s = scheduler();
    s->removeAllActionsFromTarget(this);
    s->unscheduleAllForTarget(this);
    for (auto& child : snapshot(children_)) child->cleanup();
}

// ---- life cycle ----

void Node::onEnter() {
    // Set before the loop, so a child added by a hook enters through addChild. The running_ test
    // below then skips a child that has already entered that way.
    running_ = true;
    entered_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that addChild makes this call for children added by a hook, which the snapshot
    // lacks.
    entered_ = true;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not entered; one that a hook removed has
    // already had its onExit and is skipped.
    running_ = false;
    entered_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
}

// ---- drawing ----

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                 Color3B parentColor) {
    if (!visible_) return;
    const AffineTransform t = parentToWorld * getNodeToParentTransform();
    const std::uint8_t op = cascade(opacity_, parentOpacity);
    const Color3B col = cascade(color_, parentColor);
    // Must precede the loops: the first stops at the first child with z 0 or more. Children at -1,
    // 0 and 2 draw as -1, this node, 0, 2.
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // The walk uses children_ itself, without a snapshot, so drawing must not add or remove
    // children of this node.
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, t, op, col);
    draw(renderer, t, op, col);
    for (; i < n; ++i) children_[i]->visit(renderer, t, op, col);
}

}  // namespace stage
