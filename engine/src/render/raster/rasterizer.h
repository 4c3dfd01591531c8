#pragma once
// The quad rasteriser: affine textured or solid quads into premultiplied RGBA8
// pixels, one row span at a time.

#include <cstdint>

#include "stage/core/ref.h"
#include "stage/render/blend.h"
#include "stage/render/texture.h"

namespace stage::raster {

// Half-open pixel rectangle [x0, x1) × [y0, y1).
struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * (y1 - y0); }
    IRect intersect(const IRect& o) const;
    IRect unite(const IRect& o) const;
};

enum class Routine : std::uint8_t { Sprite, SolidColour, Blur };

// A quad ready to draw, holding every piece of state it was executed with.
// Affine maps take a pixel centre (x + 0.5, y + 0.5) of the target.
struct Op {
    RefPtr<Texture2D> texture;  // null: a solid quad
    // Quad parameters: s along the bottom edge, t along the left edge, both in [0, 1).
    double sX = 0, sY = 0, s0 = 0, tX = 0, tY = 0, t0 = 0;
    // Bilinear sample position in texels (texel centres at integers), rows top first.
    double uX = 0, uY = 0, u0 = 0, vX = 0, vY = 0, v0 = 0;
    int texMinX = 0, texMinY = 0, texMaxX = 0, texMaxY = 0;  // inclusive clamp bounds
    IRect bounds;                                            // covered pixels lie inside
    std::uint8_t color[4] = {255, 255, 255, 255};            // straight tint, opacity
    BlendFunc blend;
    bool mask[4] = {true, true, true, true};
    Routine routine = Routine::Sprite;
    int solidRed = 0, solidBlue = 0;      // solid_colour: 0..255
    int blurSamples = 1;                  // blur: samples per axis
    double blurStepX = 0, blurStepY = 0;  // blur: texels between samples (x, y)
};

// Pixels of (part of) a target: `data` holds pixel (originX, originY), rows
// bottom first, `stride` bytes apart.
struct View {
    std::uint8_t* data = nullptr;
    int stride = 0;
    int originX = 0, originY = 0;
};

// Draws the part of `op` inside `clip` (target pixels; must lie inside the view).
void draw(const Op& op, const View& view, const IRect& clip);

// Whether `op` can be drawn from samples taken once (sampleInto, then
// drawSampled) with the bytes draw() gives: a sprite on the fast path that
// resamples its texture (a 1:1 copy gains nothing).
bool samplesWorthKeeping(const Op& op);
// The untinted samples of `op` over op.bounds, into `view` (which covers
// them and starts clear); zero where the op draws nothing.
void sampleInto(const Op& op, const View& view);
// What draw(op, view, clip) does, from the samples sampleInto left in `samples`:
// the op's tint, blend and mask applied to them.
void drawSampled(const Op& op, const View& samples, const View& view, const IRect& clip);

// A rectangle of pixels `op` overwrites with opaque ones whatever they held
// (empty when it cannot tell): what was under it need not be drawn.
IRect opaqueCover(const Op& op);

}  // namespace stage::raster
