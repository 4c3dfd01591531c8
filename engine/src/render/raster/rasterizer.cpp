#include "rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "general_path.h"
#include "pixel_math.h"
#include "row_setup.h"
#include "span_kernels.h"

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

constexpr std::int64_t kTexel = 1 << 16;

// The steps i of [0, n) at which start + i * step lies in [lo, hi].
void narrow(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, int& a, int& b) {
    if (step == 0) {
        if (start < lo || start > hi) b = a;
        return;
    }
    // Steps of a power of two (whole texels, 1:1 rows) divide by shifting.
    const std::uint64_t magnitude = std::uint64_t(step < 0 ? -step : step);
    const bool shifts = (magnitude & (magnitude - 1)) == 0;  // no popcount call on a plain x86-64 build
    const int bits = std::countr_zero(magnitude);
    auto ceilDiv = [&](std::int64_t p, std::int64_t q) {
        if (shifts) return q > 0 ? (p + q - 1) >> bits : (-p - q - 1) >> bits;
        return p / q + ((p % q != 0) && ((p < 0) == (q < 0)));
    };
    auto floorDiv = [&](std::int64_t p, std::int64_t q) {
        if (shifts) return q > 0 ? p >> bits : (-p) >> bits;
        return p / q - ((p % q != 0) && ((p < 0) != (q < 0)));
    };
    std::int64_t first, last;
    if (step > 0) {
        first = ceilDiv(lo - start, step);
        last = floorDiv(hi - start, step);
    } else {
        first = ceilDiv(hi - start, step);
        last = floorDiv(lo - start, step);
    }
    a = int(std::clamp<std::int64_t>(first, a, b));
    b = int(std::clamp<std::int64_t>(last + 1, a, b));
}

// One textured op's rows through the kernels.
class TexturedRows {
public:
    // `replaces`: every texel is opaque and lands unchanged (no tint, blend or mask to apply).
    TexturedRows(const Op& op, const RowSetup& setup, const SpanRows& rows, const SpanKernels& kernels,
                 const SpanSource& source, bool replaces)
        : texture_(*op.texture), setup_(setup), rows_(rows), kernels_(kernels), src_(source), replaces_(replaces) {
        tex_ = {texture_.getPixels().data(), texture_.getPixelsWide(), op.texMinX, op.texMinY, op.texMaxX, op.texMaxY};
        extents_ = texture_.rowExtents();
    }

    // Pixels [xa, xb) of row y, at p.
    void row(std::uint8_t* p, int xa, int xb, int y) {
        std::int64_t u, v;
        setup_.sample(xa, y, u, v);
        const std::int64_t du = setup_.du(), dv = setup_.dv();
        int from = 0, to = xb - xa;
        // A short row costs less clamped throughout (its clear blocks are
        // skipped all the same) than cut into its parts.
        constexpr int kShortRow = 24;
        if (to <= kShortRow && (setup_.rotated() || du > 2 * kTexel || du < -2 * kTexel))
            return clamped(p, 0, to, u, v, du, dv);
        if (!reachesTexels(u, v, du, dv, from, to)) return;
        if (from > 0) {
            p += 4 * from;
            u += from * du;
            v += from * dv;
        }
        const int n = to - from;
        if (!setup_.rotated()) {
            if ((du == kTexel || du == -kTexel) && px::weight(u) == 0 && px::weight(v) == 0)
                return copyRow(p, n, u, v, du);
            if (du == kTexel && px::weight(u) == 0) return verticalRow(p, n, u, v);
            if (du >= -2 * kTexel && du <= 2 * kTexel) return scaledRow(p, n, u, v, du);
        }
        // Both taps of every sample inside: [a, b) of the row; the rest clamped.
        int a = 0, b = n;
        narrow(u, du, std::int64_t(tex_.minX) << 16, (std::int64_t(tex_.maxX) << 16) - 1, a, b);
        narrow(v, dv, std::int64_t(tex_.minY) << 16, (std::int64_t(tex_.maxY) << 16) - 1, a, b);
        clamped(p, 0, a, u, v, du, dv);
        if (a < b)
            rows_.affine(p + 4 * a, b - a, std::int32_t(u + a * du), std::int32_t(v + a * dv), std::int32_t(du),
                         std::int32_t(dv), src_);
        clamped(p, b, n, u, v, du, dv);
    }

private:
    // Narrows pixels [a, b) of a row (samples u + i du, v + i dv) to those
    // with a tap on a texel that is not clear; false when there are none.
    // The others would leave the destination as it is under every blend.
    bool reachesTexels(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int& a, int& b) const {
        constexpr int kMostRows = 16;  // a row crossing more texture rows is drawn whole
        const std::int64_t vLast = v + (b - 1) * dv;
        const int rowFrom = int(std::clamp<std::int64_t>(std::min(v, vLast) >> 16, tex_.minY, tex_.maxY));
        const int rowTo = int(std::clamp<std::int64_t>((std::max(v, vLast) >> 16) + 1, tex_.minY, tex_.maxY));
        if (rowTo - rowFrom >= kMostRows) return true;
        int first = tex_.maxX + 1, last = tex_.minX - 1;
        for (int r = rowFrom; r <= rowTo; ++r) {
            first = std::min(first, extents_[r].first);
            last = std::max(last, extents_[r].last);
        }
        first = std::max(first, tex_.minX);
        last = std::min(last, tex_.maxX);
        if (first > last) return false;
        // Margins of a few texels cost less to test than to cut off.
        constexpr int kWorthCutting = 16;
        if (first - tex_.minX + tex_.maxX - last < kWorthCutting) return true;
        // Taps clamp to the rectangle's edge: past an edge column that is
        // not clear, every position reaches it.
        constexpr std::int64_t kFar = std::int64_t(1) << 48;
        const std::int64_t lo = first == tex_.minX ? -kFar : (std::int64_t(first) - 1) << 16;
        const std::int64_t hi = last == tex_.maxX ? kFar : ((std::int64_t(last) + 1) << 16) - 1;
        if ((lo == -kFar && hi == kFar) || du == 0) return true;
        // Pixels i with lo <= u + i du <= hi, found by a multiply and kept a
        // pixel wider on each side: keeping a clear one costs only its test.
        const double inv = 1.0 / double(du);
        const double at0 = double(du > 0 ? lo : hi) - double(u), at1 = double(du > 0 ? hi : lo) - double(u);
        const double from = (du > 0 ? lo == -kFar : hi == kFar) ? -1e18 : at0 * inv;
        const double to = (du > 0 ? hi == kFar : lo == -kFar) ? 1e18 : at1 * inv;
        a = int(std::clamp(std::floor(from) - 1, double(a), double(b)));
        b = int(std::clamp(std::ceil(to) + 2, double(a), double(b)));
        return a < b;
    }

    // The texture row a tap of row y reads: clamped to the rectangle.
    const std::uint8_t* texRow(std::int64_t y) const {
        return tex_.at(0, int(std::clamp<std::int64_t>(y, tex_.minY, tex_.maxY)));
    }

    // 1:1 (or mirrored) on texel centres: the texels of one row, read in place.
    void copyRow(std::uint8_t* p, int n, std::int64_t u, std::int64_t v, std::int64_t du) {
        const std::int64_t column = u >> 16;
        int a = 0, b = n;
        narrow(column, du / kTexel, tex_.minX, tex_.maxX, a, b);
        clamped(p, 0, a, u, v, du, 0);
        if (a < b) {
            const std::uint8_t* texel = texRow(v >> 16) + (column + (du > 0 ? a : -a)) * 4;
            if (du > 0 && replaces_)
                kernels_.replace(p + 4 * a, b - a, texel);
            else
                (du > 0 ? rows_.copy : rows_.copyMirrored)(p + 4 * a, b - a, texel, src_);
        }
        clamped(p, b, n, u, v, du, 0);
    }

    // 1:1 across, between two texture rows down (a scene squeezed vertically).
    void verticalRow(std::uint8_t* p, int n, std::int64_t u, std::int64_t v) {
        const std::int64_t column = u >> 16;
        int a = 0, b = n;
        narrow(column, 1, tex_.minX, tex_.maxX, a, b);
        clamped(p, 0, a, u, v, kTexel, 0);
        if (a < b)
            rows_.vertical(p + 4 * a, b - a, texRow(v >> 16) + (column + a) * 4,
                           texRow((v >> 16) + 1) + (column + a) * 4, px::weight(v), src_);
        clamped(p, b, n, u, v, kTexel, 0);
    }

    // Unrotated and at most halved: each texel of the row pair is lerped
    // vertically once into a row of columns, the columns past the rectangle
    // repeating its edge (as clamped taps read), then the samples lerp
    // between those columns.
    void scaledRow(std::uint8_t* p, int n, std::int64_t u, std::int64_t v, std::int64_t du) {
        const std::int64_t last = u + (n - 1) * du;
        const int from = int(std::min(u, last) >> 16), to = int(std::max(u, last) >> 16) + 1;
        const int inFrom = std::max(from, tex_.minX), inTo = std::min(to, tex_.maxX);
        if (inFrom > inTo) return clamped(p, 0, n, u, v, du, 0);
        const std::size_t count = std::size_t(to - from + 1);
        // Grown only: a resize up after one down would zero the difference on every row.
        if (columns_.size() < (count + kColumnSlack) * 2) columns_.resize((count + kColumnSlack) * 2);
        const Columns c{columns_.data(), columns_.data() + count + kColumnSlack};
        kernels_.columns(c.at(inFrom - from), texRow(v >> 16) + inFrom * 4, texRow((v >> 16) + 1) + inFrom * 4,
                         inTo - inFrom + 1, px::weight(v));
        for (int x = from; x < inFrom; ++x) {
            c.rg[x - from] = c.rg[inFrom - from];
            c.ba[x - from] = c.ba[inFrom - from];
        }
        for (int x = inTo + 1; x <= to; ++x) {
            c.rg[x - from] = c.rg[inTo - from];
            c.ba[x - from] = c.ba[inTo - from];
        }
        if (du == kTexel)
            rows_.shifted(p, n, c.at((u >> 16) - from), px::weight(u), src_);
        else
            rows_.scaled(p, n, std::int32_t(u - (std::int64_t(from) << 16)), std::int32_t(du), c, src_);
    }

    // Pixels [from, to) whose taps reach past the rectangle, with clamped taps:
    // as a block row where the positions fit its lanes, else one at a time.
    void clamped(std::uint8_t* p, int from, int to, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv) {
        if (from >= to) return;
        const auto fits = [&](std::int64_t at, std::int64_t step) {
            constexpr std::int64_t kMost = std::int64_t(1) << 30;
            const std::int64_t first = at + from * step, last = at + (to + 8) * step;
            return first > -kMost && first < kMost && last > -kMost && last < kMost;
        };
        if (fits(u, du) && fits(v, dv)) {
            rows_.affineClamped(p + 4 * from, to - from, std::int32_t(u + from * du), std::int32_t(v + from * dv),
                                std::int32_t(du), std::int32_t(dv), src_);
            return;
        }
        constexpr int kChunk = 32;
        std::uint8_t samples[kChunk * 4];
        for (int i = from; i < to; i += kChunk) {
            const int m = std::min(kChunk, to - i);
            for (int j = 0; j < m; ++j) tex_.bilinear(u + (i + j) * du, v + (i + j) * dv, samples + 4 * j);
            rows_.copy(p + 4 * i, m, samples, src_);
        }
    }

    const Texture2D& texture_;
    const RowSetup& setup_;
    const SpanRows& rows_;
    const SpanKernels& kernels_;
    const SpanSource& src_;
    const bool replaces_;
    px::Texels tex_;
    const Texture2D::RowExtent* extents_ = nullptr;
    // The scaled rows' columns, per thread (the capture worker draws too).
    static constexpr int kColumnSlack = 20;  // read past the last column by the block kernels
    static thread_local std::vector<std::uint32_t> columns_;
};

thread_local std::vector<std::uint32_t> TexturedRows::columns_;

}  // namespace

void draw(const Op& op, const View& view, const IRect& clipIn) {
    const IRect clip = clipIn.intersect(op.bounds);
    if (clip.empty()) return;
    const bool additive = op.blend == BlendFunc::ADDITIVE;
    const bool fast =
        (additive || op.blend == BlendFunc::ALPHA_PREMULTIPLIED) && (!op.texture || op.routine == Routine::Sprite);
    if (!fast) {
        drawGeneral(op, view, clip);
        return;
    }
    const px::Tint tint(op.color);
    if (tint.k[3] == 0) return;  // a clear source changes nothing under either blend

    SpanSource src;
    for (int c = 0; c < 4; ++c) {
        src.tint[c] = std::uint8_t(tint.k[c]);
        src.solid[c] = std::uint8_t(tint.k[c]);
        src.keep[c] = op.mask[c] ? 0 : 0xFF;
    }
    const bool masked = !(op.mask[0] && op.mask[1] && op.mask[2] && op.mask[3]);
    const SpanKernels& kernels = activeKernels();
    const RowSetup setup(op);
    const int y0 = std::max(clip.y0, setup.firstRow()), y1 = std::min(clip.y1, setup.endRow());
    auto rowAt = [&](int y, int x) {
        return view.data + std::ptrdiff_t(y - view.originY) * view.stride + std::ptrdiff_t(x - view.originX) * 4;
    };

    if (!op.texture) {
        const auto solid = kernels.solid[additive][masked];
        for (int y = y0; y < y1; ++y) {
            int xa, xb;
            if (!setup.span(y, xa, xb)) continue;
            xa = std::max(xa, clip.x0);
            xb = std::min(xb, clip.x1);
            if (xa < xb) solid(rowAt(y, xa), xb - xa, src);
        }
        return;
    }

    const Texture2D& t = *op.texture;
    src.texels = t.getPixels().data();
    src.rowBytes = std::size_t(t.getPixelsWide()) * 4;
    src.minX = op.texMinX, src.minY = op.texMinY, src.maxX = op.texMaxX, src.maxY = op.texMaxY;
    const bool tinted = !tint.identity();
    TexturedRows rows(op, setup, kernels.rows[additive][tinted][masked], kernels, src,
                      !additive && !tinted && !masked && t.isOpaque());
    // Texture rows run top first, target rows bottom first: rows go the way
    // the texture is laid out, so its reads stream forwards.
    const bool down = op.vY < 0;
    for (int i = 0; i < y1 - y0; ++i) {
        const int y = down ? y1 - 1 - i : y0 + i;
        int xa, xb;
        if (!setup.span(y, xa, xb)) continue;
        xa = std::max(xa, clip.x0);
        xb = std::min(xb, clip.x1);
        if (xa < xb) rows.row(rowAt(y, xa), xa, xb, y);
    }
}

namespace {

bool onFastPath(const Op& op) {
    return (op.blend == BlendFunc::ADDITIVE || op.blend == BlendFunc::ALPHA_PREMULTIPLIED) &&
           (!op.texture || op.routine == Routine::Sprite);
}

}  // namespace

bool samplesWorthKeeping(const Op& op) {
    if (!op.texture || !onFastPath(op)) return false;
    const RowSetup setup(op);
    const bool copies = !setup.rotated() && (setup.du() == kTexel || setup.du() == -kTexel) && setup.dv() == 0;
    if (!copies) return true;
    // Copied rows read texels in place unless the samples fall between texel
    // centres: on the first two rows, then on every row.
    for (int y = op.bounds.y0; y < op.bounds.y0 + 2; ++y) {
        std::int64_t u, v;
        setup.sample(op.bounds.x0, y, u, v);
        if (px::weight(u) != 0 || px::weight(v) != 0) return true;
    }
    return false;
}

void sampleInto(const Op& op, const View& view) {
    Op plain = op;
    plain.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    for (bool& m : plain.mask) m = true;
    for (std::uint8_t& c : plain.color) c = 255;
    // Over a clear pixel, a premultiplied source leaves exactly itself.
    draw(plain, view, op.bounds);
}

void drawSampled(const Op& op, const View& samples, const View& view, const IRect& clipIn) {
    const IRect clip = clipIn.intersect(op.bounds);
    if (clip.empty()) return;
    const px::Tint tint(op.color);
    if (tint.k[3] == 0) return;
    SpanSource src;
    for (int c = 0; c < 4; ++c) {
        src.tint[c] = std::uint8_t(tint.k[c]);
        src.keep[c] = op.mask[c] ? 0 : 0xFF;
    }
    const bool masked = !(op.mask[0] && op.mask[1] && op.mask[2] && op.mask[3]);
    const auto copy = activeKernels().rows[op.blend == BlendFunc::ADDITIVE][!tint.identity()][masked].copy;
    for (int y = clip.y0; y < clip.y1; ++y) {
        const std::uint8_t* s = samples.data + std::ptrdiff_t(y - samples.originY) * samples.stride +
                                std::ptrdiff_t(clip.x0 - samples.originX) * 4;
        std::uint8_t* d =
            view.data + std::ptrdiff_t(y - view.originY) * view.stride + std::ptrdiff_t(clip.x0 - view.originX) * 4;
        copy(d, clip.x1 - clip.x0, s, src);
    }
}

IRect opaqueCover(const Op& op) {
    const bool replaces = op.blend == BlendFunc::ALPHA_PREMULTIPLIED && op.mask[0] && op.mask[1] && op.mask[2] &&
                          op.mask[3] && op.color[3] == 255;
    if (!replaces) return {};
    if (op.texture ? !(op.routine == Routine::Sprite && op.texture->isOpaque()) : false) return {};
    const RowSetup setup(op);
    if (!setup.constantSpan()) return {};
    int xa, xb;
    if (!setup.span(setup.firstRow(), xa, xb)) return {};
    return {xa, setup.firstRow(), xb, setup.endRow()};
}

}  // namespace stage::raster
