#pragma once
// A layer is the size of the design window; its position is its lower-left
// corner while scale and rotation pivot on its anchor point (the centre by default).

#include "stage/scene/node.h"

namespace stage {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

// A layer filled with one colour (the fade of a scene change uses one).
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) override;

protected:
    LayerColor() = default;
};

}  // namespace stage
