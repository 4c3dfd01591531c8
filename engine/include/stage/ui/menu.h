#pragma once
// Menus of picture items. A menu takes touches through its own swallowing
// one-touch listener: a touch that begins on an enabled item of an enabled,
// visible menu selects it; the item fires when the touch ends on it.

#include <functional>
#include <string>
#include <vector>

#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"

namespace stage {

class EventListenerTouchOneByOne;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    virtual void activate();  // calls the callback when enabled
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space (its bounding box).
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    // Null when the normal picture is missing.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback cb);
    // The pictures are child sprites; the item's size follows the normal one.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    void selected() override;
    void unselected() override;

protected:
    MenuItemImage() = default;
    void updateImagesVisibility();

private:
    Node* normal_ = nullptr;         // child
    Node* selectedImage_ = nullptr;  // child
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    // Items keep their own positions; the menu sits at the origin by default
    // (it is a layer: its position is its lower-left corner).
    void addItem(MenuItem* item);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    MenuItem* itemForTouch(Vec2 worldPoint) const;

private:
    bool enabled_ = true;
    WeakPtr<MenuItem> selectedItem_;  // the item under the claimed touch
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace stage
