/*
 * Menu items that run a callback, and a layer that finds which item a touch is on. The menu's
 * listener keeps the item under the touch in selectedItem_: touching down selects it, moving
 * shifts the selection, and lifting over it activates it. An image item keeps its pictures as
 * children and switches their visibility as it is selected and unselected.
 */
#include "stage/ui/menu.h"

#include "core/autoreleased.h"
#include "stage/input/touch.h"
#include "ui/own_touch_listener.h"

namespace stage {

// ---- items ----

MenuItem::MenuItem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item
    Callback cb = callback_;      // and may replace its own callback
    cb(this);
}

// Null if the normal picture cannot be loaded. A selected picture that is unnamed or fails to load
// is left out, and the normal one then serves both states.
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) return nullptr;
    auto* item = new MenuItemImage;
    item->autorelease();
    item->setNormalImage(normalSprite);
    if (!selected.empty())
        if (Sprite* selectedSprite = Sprite::create(selected)) item->setSelectedImage(selectedSprite);
    item->setCallback(std::move(cb));
    return item;
}

namespace {
// Puts `image` in `slot` as a child of `item` laid over the item's box; false when it is there already.
bool replacePicture(Node* item, Node*& slot, Node* image) {
    // Setting the same image again must stop here, or the next line would remove the very node
    // being set.
    if (image == slot) return false;
    // Takes the old picture out before the slot is overwritten and its pointer lost. A null image
    // just empties the slot.
    if (slot) item->removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        item->addChild(image);
    }
    return true;
}
}  // namespace

void MenuItemImage::setNormalImage(Node* image) {
    if (!replacePicture(this, normal_, image)) return;
    // Only the normal image sets the item's size; clearing it keeps the last size.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemImage::setSelectedImage(Node* image) {
    if (replacePicture(this, selectedImage_, image)) updateImagesVisibility();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::updateImagesVisibility() {
    // Without a selected image the normal one stays visible, so a selected item does not vanish.
    const bool showSelected = isSelected() && selectedImage_;
    if (normal_) normal_->setVisible(!showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
}

// ---- menu ----

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* m = detail::initializedAndAutoreleased(new Menu);
    if (!m) return nullptr;
    for (MenuItem* item : items) m->addItem(item);
    return m;
}

void Menu::addItem(MenuItem* item) {
    // Null entries are skipped, so lists passed to createWithItems may contain them.
    if (item) addChild(item);
}

MenuItem* Menu::itemForTouch(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // Goes from the last child to the first, so where two items overlap the later one wins.
    // Children that are not menu items, and hidden or disabled items, let the search go on to
    // those beneath.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    // The listener is built on the first entry and reused, but has to be registered on each one
    // because onExit stops it.
    if (!listener_) {
        listener_ = ui::makeOwnTouchListener();
        listener_->onTouchBegan = [this](Touch* touch, Event*) {
            if (!enabled_ || !ui::visibleUpTheTree(this)) return false;
            MenuItem* item = itemForTouch(touch->getLocation());
            // A touch that hits no item is not claimed.
            if (!item) return false;
            selectedItem_ = item;
            item->selected();
            return true;
        };
        listener_->onTouchMoved = [this](Touch* touch, Event*) {
            MenuItem* item = itemForTouch(touch->getLocation());
            MenuItem* current = selectedItem_.get();
            // Does nothing while the touch stays on one item. Sliding from A over a gap to B
            // unselects A, leaves nothing selected, then selects B.
            if (item == current) return;
            if (current) current->unselected();
            selectedItem_ = item;
            if (item) item->selected();
        };
        listener_->onTouchEnded = [this](Touch* touch, Event*) {
            // Holds the item and clears selectedItem_ before activating, because the callback may
            // remove the item or the whole menu.
            RefPtr<MenuItem> item(selectedItem_.get());
            selectedItem_.reset();
            if (!item) return;
            item->unselected();
            // Hit tests again, since the item may have been hidden, disabled or left since the
            // last move.
            if (enabled_ && itemForTouch(touch->getLocation()) == item.get()) item->activate();
        };
        listener_->onTouchCancelled = [this](Touch*, Event*) {
            if (MenuItem* item = selectedItem_.get()) item->unselected();
            selectedItem_.reset();
        };
    }
    ui::listenFor(listener_.get(), this);
}

void Menu::onExit() {
    ui::stopListening(listener_.get());
    // Unselects an item still held by a touch, so that it does not look pressed when the menu is
    // entered again.
    if (MenuItem* item = selectedItem_.get()) item->unselected();
    selectedItem_.reset();
    Layer::onExit();
}

}  // namespace stage
