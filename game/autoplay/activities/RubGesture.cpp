#include "autoplay/activities/RubGesture.h"

#include "autoplay/AutoplayInput.h"
#include "stage/scene/node.h"

namespace {

constexpr int kApproach = 8;  // moves from the pick-up point to the area

}  // namespace

std::vector<stage::Vec2> rubPath(stage::Vec2 from, const stage::Node* area, int moves) {
    const stage::Vec2 centre = worldCentreOf(area);
    // Across the middle half of the box, in world units (the box is in its parent's space).
    const stage::Rect box = area->getBoundingBox();
    const stage::Vec2 corner = area->getParent()
                                   ? area->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()})
                                   : stage::Vec2(box.getMaxX(), box.getMaxY());
    const stage::Vec2 reach = (corner - centre) * 0.5f;
    std::vector<stage::Vec2> path{from};
    for (int k = 1; k <= kApproach; ++k) path.push_back(from + (centre - from) * (float(k) / kApproach));
    for (int k = 0; k < moves; ++k) {
        const int phase = k % 8;  // a zig-zag: right, up, left, down around the centre
        const float sx = phase < 4 ? float(phase) / 2 - 1 : 1 - float(phase - 4) / 2;
        const float sy = (k / 8) % 2 ? 0.5f : -0.5f;
        path.push_back(centre + stage::Vec2(reach.x * sx, reach.y * sy));
    }
    return path;
}
