#pragma once
// Commands queued by a visit and executed by Renderer::render().

#include <functional>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/render/blend.h"
#include "stage/render/program.h"
#include "stage/render/texture.h"

namespace stage {

// A textured (or, with no texture, solid) quad in world (design) coordinates.
struct QuadDraw {
    RefPtr<Texture2D> texture;          // null: solid colour
    Rect textureRect;                   // pixels of the texture, origin top-left
    Vec2 corners[4];                    // world: bottom-left, bottom-right, top-left, top-right
    Color4B color{255, 255, 255, 255};  // tint and opacity (straight, not premultiplied)
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<ProgramState> programState;  // null: the standard sprite program; read when executed
    float globalZ = 0;
};

// A caller-owned command that runs a function when the queue reaches it.
// It must stay alive until the queue it was added to has been executed.
class CustomCommand {
public:
    void init(float globalZ) { globalZ_ = globalZ; }
    float getGlobalZ() const { return globalZ_; }
    std::function<void()> func;

private:
    float globalZ_ = 0;
};

}  // namespace stage
