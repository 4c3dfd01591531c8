// The draw operations of the node classes that put pixels on a target.

#include "stage/render/renderer.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/ui/progress_bar.h"

namespace stage {

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {}
void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {}
void ProgressBar::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {}

}  // namespace stage
