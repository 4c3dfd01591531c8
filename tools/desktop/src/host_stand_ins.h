#pragma once
// What the in-process host shows in the desktop window in place of a real
// advertising service, drawn over the game's screen: the banner strip at the
// top while a banner shows (as high as the host reports, in screen pixels),
// and the interstitial, a full-window card with a close button, while one
// shows. The pictures are the pack's "misc/standIn/" ones.

#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/render/render_target.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"

namespace vcdesktop {

class HostStandIns {
public:
    // False when a picture is missing; nothing is drawn then.
    bool load();
    // Draws over `target`, which the director has just drawn (its design scale set).
    void draw(stage::RenderTarget& target, int bannerPixels, bool interstitial);
    // Whether a point of design space lies on the interstitial's close button.
    bool hitsClose(stage::Vec2 design) const;

private:
    stage::RefPtr<stage::Node> root_;
    stage::RefPtr<stage::Sprite> banner_, card_, close_;
};

}  // namespace vcdesktop
