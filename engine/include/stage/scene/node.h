#pragma once
// The scene-graph node.
//
// Transform: position, anchor point (fraction of the content size), content
// size, scale x/y, rotation (degrees, clockwise). Normally the anchor point sits
// at the position. Layers and scenes set ignoreAnchorPointForPosition: their
// position is their lower-left corner while scale and rotation still pivot on
// the anchor point.
//
// Opacity and colour cascade: a node is drawn with its own opacity/colour
// multiplied by its parent's displayed values.
//
// Children are kept sorted by local z, then by order of arrival. Drawing visits
// children with negative z, the node, then the rest; the renderer then orders
// commands by global z (stable), so global z lifts a node above the whole tree.
//
// Ownership: a parent retains its children; actions and scheduled functions
// retain their node while they run. Removing a node from its parent with
// cleanup (the default) stops its actions and scheduled functions and those of
// its descendants, so nothing runs on a node that left the tree.

#include <functional>
#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void addChild(Node* child, int localZOrder, int tag);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // Children in drawing order (local z, then arrival).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    // Direct child by name; null when absent.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    template <class T> T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    // Descendant by a path of names, each a direct child of the previous one;
    // null when any step is missing.
    Node* getChildByPath(std::initializer_list<std::string> names) const;
    Scene* getScene() const;

    // --- identity ---
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }

    // --- geometry ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    // The x scale; meaningful as "the" scale when both are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // Node to parent, parent to node, node to world (the scene), world to node.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // (0, 0, width, height) through the node-to-parent transform, as an
    // axis-aligned box in the parent's space. Empty at scale 0.
    Rect getBoundingBox() const;

    // --- appearance ---
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // --- actions and scheduling ---
    // Runs the action on this node; returns it. Null actions are ignored.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    // Calls fn every `interval` seconds (0 = every frame) under `key`;
    // a second schedule with the same key replaces the first.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Called every frame once scheduleUpdate() has been called.
    virtual void update(float dt) {}
    void scheduleUpdate();
    void unscheduleUpdate();
    // Stops actions and scheduled functions of this node and all descendants.
    virtual void cleanup();

    // --- life cycle hooks (called by the director / parent) ---
    virtual bool init() { return true; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // --- drawing ---
    // Visits the subtree: queues this node's and its children's render commands.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld, std::uint8_t parentOpacity,
                       Color3B parentColor);
    // Queues this node's own commands; `transform` is node to world.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {}

protected:
    Node();
    ~Node() override;

    void sortChildrenIfNeeded() const;

private:
    // Exits and (with cleanup) cleans up a child of ours, then lets it go.
    void detachChild(Node* child, bool cleanup);

    std::string name_;
    int tag_ = -1;
    void* userData_ = nullptr;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int localZ_ = 0;
    float globalZ_ = 0;
    std::uint64_t arrival_ = 0;  // order among siblings of equal local z
    bool running_ = false;
    bool entered_ = false;                 // got onEnterTransitionDidFinish since the last onEnter
    Node* parent_ = nullptr;               // not retained: the parent owns us
    mutable std::vector<Node*> children_;  // retained
    mutable bool childrenDirty_ = false;
};

}  // namespace stage
