#include "stage/render/render_texture.h"

#include "stage/director/director.h"
#include "stage/render/renderer.h"

namespace stage {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture;
    if (!rt->init()) {
        delete rt;
        return nullptr;
    }
    rt->target_.resize(width, height);
    rt->setContentSize(Size(float(rt->target_.width), float(rt->target_.height)));
    rt->autorelease();
    return rt;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {}
void RenderTexture::begin() {}
void RenderTexture::end() {}

}  // namespace stage
