#pragma once
// The back-key exit dialog that exitMenu and mainAd carry: "yes" (quit),
// "no" and, in its promotion form, "rateus" and two of the maker's apps from
// the downloaded 2 × 2 icon sheet. Opening it unsqueezes the scene, closes
// the touch gate and disables the scene's menu; closing it undoes that (the
// gate 0.5 s later) and squeezes the scene again unless it is the main menu
// or the ad-loading overlay shows.
//
// A plain part of its layer: the dialog's nodes are children of that layer.

#include <array>
#include <string>

#include "stage/core/ref.h"
#include "stage/ui/menu.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"
#include "stage/math/geometry.h"

namespace stage {
class Layer;
class Menu;
}  // namespace stage

class loadAd;

class ExitDialog {
public:
    static constexpr const char* kOwnAppId = "com.brightloom.Velvetcrest";
    static constexpr float kIconSize = 200;  // the exit image's cells

    // `owner` holds the dialog's nodes and runs its timers; the scene's layer
    // and menu (may be null) are what opening and closing act on.
    void attach(loadAd* owner, stage::Layer* sceneLayer, stage::Menu* menu, bool onMain);

    // "exitMenu.csb": yes and no. False when the file does not load.
    bool buildDefault();
    // "exitMenuPort.csb" with rate-us and two promoted apps, from the stored
    // exit document and image. False (and nothing built) when those are not
    // usable: the caller builds the default form instead.
    bool buildPromotion();

    bool isBuilt() const { return bool(root_); }
    bool isShown() const { return shown_; }
    bool hasPromotion() const { return bool(apps_[0]); }
    void open();
    void close();
    // A touch at `world` (design space) while the dialog shows: true when one
    // of its buttons took it.
    bool touch(const stage::Vec2& world);

    stage::Node* root() const { return root_.get(); }
    stage::Sprite* yesButton() const { return yes_.get(); }
    stage::Sprite* noButton() const { return no_.get(); }
    stage::Sprite* rateButton() const { return rate_.get(); }
    stage::Sprite* appButton(int column) const { return apps_[std::size_t(column)].get(); }
    // The sheet row the promoted apps show (0 or 1), and the app of a column.
    int promotionRow() const { return row_; }
    const std::string& shownAppId(int column) const { return appIds_[std::size_t(row_ * 2 + column)]; }

private:
    bool load(const char* file);
    void showRow(int row);
    static bool hits(const stage::Node* node, const stage::Vec2& world);

    loadAd* owner_ = nullptr;  // the layer that holds this dialog
    stage::WeakPtr<stage::Layer> sceneLayer_;
    stage::WeakPtr<stage::Menu> menu_;
    bool onMain_ = false;
    bool shown_ = false;
    stage::RefPtr<stage::Node> root_;
    stage::RefPtr<stage::Timeline> timeline_;
    stage::RefPtr<stage::Sprite> yes_, no_, rate_;
    std::array<stage::RefPtr<stage::Sprite>, 2> apps_;
    std::array<std::string, 4> appIds_;
    int row_ = 0;
};
