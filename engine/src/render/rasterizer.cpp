#include "rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stage::raster {

IRect IRect::intersect(const IRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

IRect IRect::unite(const IRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// Pixels are handled as one 32-bit word: r | g << 8 | b << 16 | a << 24.
inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

inline std::uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }
inline unsigned channel(std::uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// x / 255 rounded, for x up to 255 * 255 + 255.
inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The same on two 8-bit lanes (bits 0-7 and 16-23) at once.
inline std::uint32_t div255Lanes(std::uint32_t x) {
    x += 0x00800080;
    return ((x + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

// a + (b - a) * f / 256 on all four channels, f in 0..255.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = ((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f) >> 8;
    const std::uint32_t ag = ((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f;
    return (rb & 0x00FF00FF) | (ag & 0xFF00FF00);
}

// Premultiplied source over destination.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t inv = 255 - (src >> 24);
    return src + (div255Lanes((dst & 0x00FF00FF) * inv) | div255Lanes(((dst >> 8) & 0x00FF00FF) * inv) << 8);
}

struct Texels {
    const std::uint8_t* data;
    int width;  // pixels per row
    int minX, minY, maxX, maxY;

    std::uint32_t at(int x, int y) const {
        return load(data + (std::size_t(std::clamp(y, minY, maxY)) * width + std::clamp(x, minX, maxX)) * 4);
    }
    // (u, v) in 16.16 texels.
    std::uint32_t bilinear(int u, int v) const {
        const int x = u >> 16, y = v >> 16;
        const std::uint32_t fx = (std::uint32_t(u) >> 8) & 0xFF, fy = (std::uint32_t(v) >> 8) & 0xFF;
        const int x0 = std::clamp(x, minX, maxX), x1 = std::clamp(x + 1, minX, maxX);
        const std::uint8_t* r0 = data + std::size_t(std::clamp(y, minY, maxY)) * width * 4;
        const std::uint8_t* r1 = data + std::size_t(std::clamp(y + 1, minY, maxY)) * width * 4;
        const std::uint32_t top = lerp(load(r0 + x0 * 4), load(r0 + x1 * 4), fx);
        const std::uint32_t bottom = lerp(load(r1 + x0 * 4), load(r1 + x1 * 4), fx);
        return lerp(top, bottom, fy);
    }
    std::uint32_t nearest(int u, int v) const { return at(u >> 16, v >> 16); }
};

// Straight tint and opacity applied to a premultiplied texel.
struct Tint {
    unsigned k[4];  // per-channel factors 0..255
    explicit Tint(const std::uint8_t c[4])
        : k{div255(c[0] * c[3]), div255(c[1] * c[3]), div255(c[2] * c[3]), c[3]} {}
    bool identity() const { return k[0] == 255 && k[1] == 255 && k[2] == 255 && k[3] == 255; }
    std::uint32_t apply(std::uint32_t p) const {
        return pack(div255(channel(p, 0) * k[0]), div255(channel(p, 1) * k[1]), div255(channel(p, 2) * k[2]),
                    div255(channel(p, 3) * k[3]));
    }
};

// Pixels x of row y whose centres lie inside the quad, within [lo, hi).
// The quad is 0 <= s < 1 and 0 <= t < 1 with s, t affine in the pixel centre.
bool span(const Op& op, int y, int lo, int hi, int& xa, int& xb) {
    const double cy = y + 0.5;
    double a = lo, b = hi;
    auto limit = [&](double m, double k) {
        // value at pixel x: m * x + k
        if (m > 0) {
            a = std::max(a, std::ceil(-k / m));
            b = std::min(b, std::ceil((1 - k) / m));
        } else if (m < 0) {
            a = std::max(a, std::floor((1 - k) / m) + 1);
            b = std::min(b, std::floor(-k / m) + 1);
        } else if (!(k >= 0 && k < 1)) {
            b = a;
        }
    };
    limit(op.sX, op.sX * 0.5 + op.sY * cy + op.s0);
    limit(op.tX, op.tX * 0.5 + op.tY * cy + op.t0);
    if (!(a < b)) return false;
    xa = int(a);
    xb = int(b);
    return true;
}

// 16.16 sample position of the centre of pixel (x, y) and its step along x.
struct Stepper {
    int u, v, du, dv;
    Stepper(const Op& op, int x, int y) {
        const double cx = x + 0.5, cy = y + 0.5;
        u = int(std::lround((op.uX * cx + op.uY * cy + op.u0) * 65536.0));
        v = int(std::lround((op.vX * cx + op.vY * cy + op.v0) * 65536.0));
        du = int(std::lround(op.uX * 65536.0));
        dv = int(std::lround(op.vX * 65536.0));
    }
    // Every sample of the row falls on a texel centre.
    bool aligned() const { return ((u | v) & 0xFF00) == 0 && ((du | dv) & 0xFFFF) == 0; }
};

// --- fast rows: standard routine, premultiplied blending, every channel written ---

void solidRow(std::uint8_t* p, int n, std::uint32_t src) {
    if ((src >> 24) == 255) {
        for (int i = 0; i < n; ++i) store(p + i * 4, src);
    } else if (src != 0) {
        for (int i = 0; i < n; ++i) store(p + i * 4, over(src, load(p + i * 4)));
    }
}

template <bool Nearest, bool Tinted>
void spriteRow(std::uint8_t* p, int n, const Texels& tex, const Tint& tint, Stepper st) {
    int u = st.u, v = st.v;
    for (int i = 0; i < n; ++i, u += st.du, v += st.dv) {
        std::uint32_t s = Nearest ? tex.nearest(u, v) : tex.bilinear(u, v);
        if constexpr (Tinted) s = tint.apply(s);
        const std::uint32_t alpha = s >> 24;
        if (alpha == 255) {
            store(p + i * 4, s);
        } else if (s != 0) {
            store(p + i * 4, over(s, load(p + i * 4)));
        }
    }
}

// --- the general path: any routine, blend factors and colour mask ---

inline unsigned factor(BlendFactor f, unsigned sa, unsigned da) {
    switch (f) {
        case BlendFactor::ZERO: return 0;
        case BlendFactor::ONE: return 255;
        case BlendFactor::SRC_ALPHA: return sa;
        case BlendFactor::ONE_MINUS_SRC_ALPHA: return 255 - sa;
        case BlendFactor::DST_ALPHA: return da;
        case BlendFactor::ONE_MINUS_DST_ALPHA: return 255 - da;
    }
    return 0;
}

std::uint32_t blendGeneral(const Op& op, std::uint32_t s, std::uint32_t d) {
    const unsigned sa = s >> 24, da = d >> 24;
    const unsigned fs = factor(op.blend.src, sa, da), fd = factor(op.blend.dst, sa, da);
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const unsigned dc = channel(d, c);
        const unsigned v = op.mask[c] ? std::min(255u, div255(channel(s, c) * fs) + div255(dc * fd)) : dc;
        out |= v << (8 * c);
    }
    return out;
}

struct GeneralSource {
    const Op& op;
    Texels tex;
    Tint tint;
    std::uint32_t solid;
    int blurOffsets[2][64];  // 16.16 offsets of the blur samples along x and y

    explicit GeneralSource(const Op& o) : op(o), tex{}, tint(o.color), solid(0) {
        if (!op.texture) {
            const Tint t(op.color);
            solid = pack(t.k[0], t.k[1], t.k[2], t.k[3]);
            return;
        }
        const Texture2D& t = *op.texture;
        tex = Texels{t.getPixels().data(), t.getPixelsWide(), op.texMinX, op.texMinY, op.texMaxX, op.texMaxY};
        if (op.routine == Routine::Blur) {
            const int n = op.blurSamples;
            for (int i = 0; i < n; ++i) {
                const double k = n > 1 ? -1.0 + 2.0 * i / (n - 1) : 0.0;
                blurOffsets[0][i] = int(std::lround(k * op.blurStepX * 65536.0));
                blurOffsets[1][i] = int(std::lround(k * op.blurStepY * 65536.0));
            }
        }
    }

    std::uint32_t at(int u, int v) const {
        if (!op.texture) return solid;
        switch (op.routine) {
            case Routine::Sprite: return tint.apply(tex.bilinear(u, v));
            case Routine::SolidColour: {
                const unsigned a = tex.bilinear(u, v) >> 24;
                return pack(div255(a * unsigned(op.solidRed)), 0, div255(a * unsigned(op.solidBlue)), a);
            }
            case Routine::Blur: {
                const int n = op.blurSamples;
                unsigned sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        const std::uint32_t s = tex.bilinear(u + blurOffsets[0][i], v + blurOffsets[1][j]);
                        for (int c = 0; c < 4; ++c) sum[c] += channel(s, c);
                    }
                const unsigned count = unsigned(n * n), half = count / 2;
                return tint.apply(pack((sum[0] + half) / count, (sum[1] + half) / count, (sum[2] + half) / count,
                                       (sum[3] + half) / count));
            }
        }
        return 0;
    }
};

void generalRow(std::uint8_t* p, int n, const GeneralSource& src, Stepper st) {
    int u = st.u, v = st.v;
    for (int i = 0; i < n; ++i, u += st.du, v += st.dv) store(p + i * 4, blendGeneral(src.op, src.at(u, v), load(p + i * 4)));
}

}  // namespace

void draw(const Op& op, const View& view, const IRect& clipIn) {
    const IRect clip = clipIn.intersect(op.bounds);
    if (clip.empty()) return;
    const bool standard =
        op.blend == BlendFunc::ALPHA_PREMULTIPLIED && op.mask[0] && op.mask[1] && op.mask[2] && op.mask[3];
    const bool textured = bool(op.texture);

    if (standard && (!textured || op.routine == Routine::Sprite)) {
        const Tint tint(op.color);
        const std::uint32_t solid = pack(tint.k[0], tint.k[1], tint.k[2], tint.k[3]);
        Texels tex{};
        if (textured) {
            const Texture2D& t = *op.texture;
            tex = Texels{t.getPixels().data(), t.getPixelsWide(), op.texMinX, op.texMinY, op.texMaxX, op.texMaxY};
        }
        const bool tinted = !tint.identity();
        for (int y = clip.y0; y < clip.y1; ++y) {
            int xa, xb;
            if (!span(op, y, clip.x0, clip.x1, xa, xb)) continue;
            std::uint8_t* p = view.data + std::ptrdiff_t(y - view.originY) * view.stride + (xa - view.originX) * 4;
            if (!textured) {
                solidRow(p, xb - xa, solid);
                continue;
            }
            const Stepper st(op, xa, y);
            if (st.aligned())
                tinted ? spriteRow<true, true>(p, xb - xa, tex, tint, st) : spriteRow<true, false>(p, xb - xa, tex, tint, st);
            else
                tinted ? spriteRow<false, true>(p, xb - xa, tex, tint, st) : spriteRow<false, false>(p, xb - xa, tex, tint, st);
        }
        return;
    }

    const GeneralSource src(op);
    for (int y = clip.y0; y < clip.y1; ++y) {
        int xa, xb;
        if (!span(op, y, clip.x0, clip.x1, xa, xb)) continue;
        std::uint8_t* p = view.data + std::ptrdiff_t(y - view.originY) * view.stride + (xa - view.originX) * 4;
        generalRow(p, xb - xa, src, Stepper(op, xa, y));
    }
}

}  // namespace stage::raster
