/*
 * Draws an op one pixel at a time, under whatever blend factors it carries. drawGeneral gets each
 * row's covered span and starting texture position from RowSetup, then steps that position across
 * the row. At each pixel Source gives the colour and blend weighs it against the destination.
 * Source works out its tint and blur offsets once per op, so the pixel loop only reads them.
 */
#include "general_path.h"

#include <algorithm>
#include <cmath>

#include "pixel_math.h"
#include "row_setup.h"

namespace stage::raster {
namespace {

unsigned factor(BlendFactor f, unsigned sa, unsigned da) {
    switch (f) {
        case BlendFactor::ZERO:
            return 0;
        case BlendFactor::ONE:
            return 255;
        case BlendFactor::SRC_ALPHA:
            return sa;
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 255 - sa;
        case BlendFactor::DST_ALPHA:
            return da;
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 255 - da;
    }
    return 0;
}

// Both weights come from the alphas before d is written, and a masked-off channel keeps its old
// byte. With SRC_ALPHA and ONE_MINUS_SRC_ALPHA, a source byte of 200 at alpha 128 over 100 gives
// 100 + 50 = 150. ONE with ONE can pass 255, so the sum is capped rather than left to wrap.
void blend(const Op& op, const std::uint8_t s[4], std::uint8_t d[4]) {
    const unsigned fs = factor(op.blend.src, s[3], d[3]), fd = factor(op.blend.dst, s[3], d[3]);
    std::uint8_t out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = op.mask[c] ? std::uint8_t(std::min(255u, px::div255(s[c] * fs) + px::div255(d[c] * fd))) : d[c];
    std::copy(out, out + 4, d);
}

class Source {
public:
    explicit Source(const Op& o) : op_(o), tint_(o.color) {
        if (!op_.texture) {
            for (int c = 0; c < 4; ++c) solid_[c] = std::uint8_t(tint_.k[c]);
            return;
        }
        const Texture2D& t = *op_.texture;
        tex_ = {t.getPixels().data(), t.getPixelsWide(), op_.texMinX, op_.texMinY, op_.texMaxX, op_.texMaxY};
        if (op_.routine == Routine::Blur) {
            // The samples spread evenly from minus one step to plus one: 5 samples at a step of 2
            // texels sit at -2, -1, 0, 1 and 2. A single sample sits at the centre, which also
            // avoids dividing by zero. The count must be from 1 to 64, the room in blurOffsets_.
            const int n = op_.blurSamples;
            for (int i = 0; i < n; ++i) {
                const double k = n > 1 ? -1.0 + 2.0 * i / (n - 1) : 0.0;
                blurOffsets_[0][i] = std::lround(k * op_.blurStepX * 65536.0);
                blurOffsets_[1][i] = std::lround(k * op_.blurStepY * 65536.0);
            }
        }
    }

    void at(std::int64_t u, std::int64_t v, std::uint8_t out[4]) const {
        if (!op_.texture) {
            std::copy(solid_, solid_ + 4, out);
            return;
        }
        switch (op_.routine) {
            case Routine::Sprite:
                tex_.bilinear(u, v, out);
                tint_.apply(out);
                return;
            case Routine::SolidColour: {
                // Straight colour, as the program computes it: the blend
                // function is what brings in the alpha.
                std::uint8_t s[4];
                tex_.bilinear(u, v, s);
                out[0] = std::uint8_t(op_.solidRed);
                out[1] = 0;
                out[2] = std::uint8_t(op_.solidBlue);
                out[3] = s[3];
                return;
            }
            case Routine::Blur: {
                const int n = op_.blurSamples;
                unsigned sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        std::uint8_t s[4];
                        tex_.bilinear(u + blurOffsets_[0][i], v + blurOffsets_[1][j], s);
                        for (int c = 0; c < 4; ++c) sum[c] += s[c];
                    }
                // Adding half the count makes the division round to nearest: 4 samples summing to
                // 10 give (10 + 2) / 4 = 3.
                const unsigned count = unsigned(n * n), half = count / 2;
                for (int c = 0; c < 4; ++c) out[c] = std::uint8_t((sum[c] + half) / count);
                tint_.apply(out);
                return;
            }
        }
    }

private:
    const Op& op_;
    px::Tint tint_;
    px::Texels tex_;
    std::uint8_t solid_[4] = {0, 0, 0, 0};
    long blurOffsets_[2][64] = {};  // 16.16 offsets of the blur samples along x and y
};

}  // namespace

void drawGeneral(const Op& op, const View& view, const IRect& clip) {
    const Source src(op);
    const RowSetup setup(op);
    for (int y = std::max(clip.y0, setup.firstRow()); y < std::min(clip.y1, setup.endRow()); ++y) {
        int xa, xb;
        if (!setup.span(y, xa, xb)) continue;
        xa = std::max(xa, clip.x0);
        xb = std::min(xb, clip.x1);
        std::uint8_t* p = view.data + std::ptrdiff_t(y - view.originY) * view.stride + (xa - view.originX) * 4;
        std::int64_t u, v;
        setup.sample(xa, y, u, v);
        for (int x = xa; x < xb; ++x, p += 4, u += setup.du(), v += setup.dv()) {
            // Cleared first because at() writes nothing for a textured routine it has no case for.
            std::uint8_t s[4] = {0, 0, 0, 0};
            src.at(u, v, s);
            blend(op, s, p);
        }
    }
}

}  // namespace stage::raster
