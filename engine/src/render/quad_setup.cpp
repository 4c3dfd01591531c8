/*
 * Prepares a textured or plain quad for rasterising. setUp scales the corners to target pixels,
 * clips their bounding box, and derives linear equations that turn a pixel position into quad and
 * texel coordinates; readProgram then adds the shader routine and its parameters. A quad that
 * cannot show anything is rejected with false.
 */
#include "quad_setup.h"

#include <algorithm>
#include <cmath>

namespace stage::raster {
namespace {

// Leaves `out.routine` alone when there is no program or no matching name, so setUp must have set
// the Sprite default beforehand.
void readProgram(const ProgramState* state, const Texture2D* texture, Op& out) {
    const Program* program = state ? state->getProgram() : nullptr;
    if (!program) return;
    const std::string& routine = program->getRoutine();
    if (routine == "solid_colour") {
        out.routine = Routine::SolidColour;
        out.solidRed = std::clamp(state->getUniformInt("u_color_red"), 0, 255);
        out.solidBlue = std::clamp(state->getUniformInt("u_color_blue"), 0, 255);
    } else if (routine == "blur" && texture) {
        // Needs a texture to size its steps; an untextured blur quad stays a sprite.
        out.routine = Routine::Blur;
        const Vec2 resolution = state->getUniformVec2("resolution");
        const float radius = state->getUniformFloat("blurRadius");
        const float samples = state->getUniformFloat("sampleNum", 1);
        // Keeps the count between 1 and 64: 0 becomes 1, 100 becomes 64, NaN becomes 1.
        out.blurSamples = std::isfinite(samples) ? std::clamp(int(std::lround(samples)), 1, 64) : 1;
        // Offsets are in units of the resolution; texture coordinates span the whole texture.
        const double r = std::isfinite(radius) ? radius : 0.0;
        // Converts the radius to texels: radius 2 at resolution 256 on a texture 512 wide gives a
        // step of 4. A resolution of zero or less uses the radius as it is.
        out.blurStepX = resolution.x > 0 ? r * texture->getPixelsWide() / resolution.x : r;
        out.blurStepY = resolution.y > 0 ? r * texture->getPixelsHigh() / resolution.y : r;
    }
}

}  // namespace

// `out` may be partly filled when this returns false, so use it only after true.
bool setUp(const QuadDraw& quad, const RenderTarget& target, const bool colorMask[4], Op& out) {
    if (target.width <= 0 || target.height <= 0) return false;
    const double sx = target.scaleX, sy = target.scaleY;
    // Quads are parallelograms: the top-right corner follows from the other three.
    const double px = quad.corners[0].x * sx, py = quad.corners[0].y * sy;
    const double e1x = (quad.corners[1].x - quad.corners[0].x) * sx, e1y = (quad.corners[1].y - quad.corners[0].y) * sy;
    const double e2x = (quad.corners[2].x - quad.corners[0].x) * sx, e2y = (quad.corners[2].y - quad.corners[0].y) * sy;
    const double det = e1x * e2y - e1y * e2x;
    // A quad collapsed to a line or point has no inverse, and the divisions by det below would
    // blow up.
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;

    const double xs[4] = {px, px + e1x, px + e2x, px + e1x + e2x};
    const double ys[4] = {py, py + e1y, py + e2y, py + e1y + e2y};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    // Written as a negated conjunction so that a NaN coordinate, which fails every comparison, is
    // rejected too.
    if (!(maxX > 0 && maxY > 0 && minX < target.width && minY < target.height)) return false;
    // Low edges round down and high edges up, so partly covered pixels count: 2.3 to 9.1 becomes 2
    // to 10.
    out.bounds = IRect{int(std::floor(std::max(minX, 0.0))), int(std::floor(std::max(minY, 0.0))),
                       int(std::ceil(std::min(maxX, double(target.width)))),
                       int(std::ceil(std::min(maxY, double(target.height))))};
    if (out.bounds.empty()) return false;

    // Inverts corner + s * e1 + t * e2, so that s = sX * x + sY * y + s0, and t likewise, run from
    // 0 to 1 across the quad. With corner (10, 20), e1 = (100, 0) and e2 = (0, 50), det is 5000,
    // sX 0.01 and s0 -0.1, so x = 60 gives s = 0.5.
    out.sX = e2y / det;
    out.sY = -e2x / det;
    out.s0 = -(out.sX * px + out.sY * py);
    out.tX = -e1y / det;
    out.tY = e1x / det;
    out.t0 = -(out.tX * px + out.tY * py);

    out.texture = quad.texture;
    if (out.texture) {
        const Texture2D& tex = *out.texture;
        const int w = tex.getPixelsWide(), h = tex.getPixelsHigh();
        // The pixel store must cover w * h RGBA texels, because the clamps below are computed from
        // w and h alone.
        if (w <= 0 || h <= 0 || tex.getPixels().size() < std::size_t(w) * h * 4) return false;
        // A negative width or height samples the rectangle mirrored.
        const double rx = quad.textureRect.origin.x, ry = quad.textureRect.origin.y;
        const double rw = quad.textureRect.size.width, rh = quad.textureRect.size.height;
        if (rw == 0 || rh == 0) return false;
        // Subtracting 0.5 puts texel centres on whole numbers. v uses 1 - t, so t = 0 samples the
        // far end of the rectangle, ry + rh, and t = 1 samples ry.
        out.uX = rw * out.sX;
        out.uY = rw * out.sY;
        out.u0 = rx + rw * out.s0 - 0.5;
        out.vX = -rh * out.tX;
        out.vY = -rh * out.tY;
        out.v0 = ry + rh * (1 - out.t0) - 0.5;
        // Bilinear taps stay inside the rectangle (and the texture).
        out.texMinX = std::clamp(int(std::floor(std::min(rx, rx + rw))), 0, w - 1);
        // The lower bound is texMinX, so the range always holds at least one texel. A rectangle
        // from 10.5 to 14.5 allows texels 10 to 14.
        out.texMaxX = std::clamp(int(std::ceil(std::max(rx, rx + rw))) - 1, out.texMinX, w - 1);
        out.texMinY = std::clamp(int(std::floor(std::min(ry, ry + rh))), 0, h - 1);
        out.texMaxY = std::clamp(int(std::ceil(std::max(ry, ry + rh))) - 1, out.texMinY, h - 1);
    }
    out.color[0] = quad.color.r;
    out.color[1] = quad.color.g;
    out.color[2] = quad.color.b;
    out.color[3] = quad.color.a;
    out.blend = quad.blend;
    std::copy(colorMask, colorMask + 4, out.mask);
    // Set before readProgram, which overrides it only for solid_colour and blur.
    out.routine = Routine::Sprite;
    readProgram(quad.programState.get(), out.texture.get(), out);
    return true;
}

}  // namespace stage::raster
