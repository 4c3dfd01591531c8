#pragma once
// An off-screen target nodes can be drawn into.

#include "stage/render/render_target.h"
#include "stage/scene/node.h"

namespace stage {

class RenderTexture : public Node {
public:
    // Size in design units (pixels at content scale 1); RGBA8.
    static RenderTexture* create(int width, int height);
    // Opens a group on the director's renderer that draws into this texture.
    void beginWithClear(float r, float g, float b, float a);
    void begin();
    void end();
    // The target, its pixels brought up to date.
    RenderTarget& getTarget() {
        target_.resolve();
        return target_;
    }

private:
    RenderTexture() = default;
    RenderTarget target_;
};

}  // namespace stage
