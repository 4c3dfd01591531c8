/*
 * Turns an op's affine maps into integer arithmetic that yields the covered pixels of a row and
 * the texture position of a pixel. The constructor does the set-up once: a parameter constant
 * along a row narrows the row range, any other becomes a limit on x, either fixed or moving by a
 * slope per row. span() and sample() then only read that state, counting rows and steps from the
 * corner of op.bounds. The op is held by reference, so it must outlive the set-up and stay
 * unchanged.
 */
#include "row_setup.h"

#include <algorithm>
#include <cmath>

namespace stage::raster {
namespace {

constexpr double kOne32 = 4294967296.0;  // 1.0 in 32.32
constexpr double kOne16 = 65536.0;       // 1.0 in 16.16
// A sample step beyond this many texels per pixel leaves any texture at once.
constexpr double kMaxStep = 32768.0;

// Clamping to 2^61 keeps llround in range and leaves headroom for later additions; NaN and
// infinity become 0.
std::int64_t toFixed(double value, double one) {
    const double limit = 0x1p61;
    const double v = value * one;
    return std::llround(std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0);
}

double clampStep(double step) { return std::clamp(step, -kMaxStep, kMaxStep); }

// The integers i in [a, b) with m * i + k in [0, 1) (exact, in doubles).
void limitRange(double m, double k, double& a, double& b) {
    // A value of exactly 0 is in and 1 is out, hence ceil at both ends: m = 0.25, k = 0.125 gives
    // a = ceil(-0.5) = 0 and b = ceil(3.5) = 4.
    if (m > 0) {
        a = std::max(a, std::ceil(-k / m));
        b = std::min(b, std::ceil((1 - k) / m));
    } else if (m < 0) {
        // A falling value meets its excluded end, 1, on the left, so floor + 1 steps strictly past
        // it.
        a = std::max(a, std::floor((1 - k) / m) + 1);
        b = std::min(b, std::floor(-k / m) + 1);
    } else if (!(k >= 0 && k < 1)) {
        b = a;
    }
}

// ceil and floor of a 32.32 value.
std::int64_t ceil32(std::int64_t x) { return -((-x) >> 32); }
std::int64_t floor32(std::int64_t x) { return x >> 32; }

}  // namespace

RowSetup::RowSetup(const Op& op) : op_(op) {
    const IRect& b = op.bounds;
    double rowsA = b.y0, rowsB = b.y1;
    const double params[2][3] = {{op.sX, op.sY, op.s0}, {op.tX, op.tY, op.t0}};
    for (int i = 0; i < 2; ++i) {
        const double m = params[i][0], mY = params[i][1], f0 = params[i][2];
        if (m == 0) {
            // Constant along a row: it picks rows.
            limitRange(mY, 0.5 * mY + f0, rowsA, rowsB);
            continue;
        }
        setUpLimit(limits_[i], i, m, mY, f0);
    }
    rowsFrom_ = int(rowsA);
    // Not below rowsFrom_, so a quad that misses every row gives an empty range, not a reversed
    // one.
    rowsTo_ = std::max(rowsFrom_, int(rowsB));

    if (op.texture) {
        const double cx = b.x0 + 0.5, cy = b.y0 + 0.5;
        const double uX = clampStep(op.uX), uY = clampStep(op.uY), vX = clampStep(op.vX), vY = clampStep(op.vY);
        uRef_ = toFixed(uX * cx + uY * cy + op.u0, kOne32);
        vRef_ = toFixed(vX * cx + vY * cy + op.v0, kOne32);
        uRow_ = toFixed(uY, kOne32);
        vRow_ = toFixed(vY, kOne32);
        du_ = toFixed(uX, kOne16);
        dv_ = toFixed(vX, kOne16);
        rotated_ = uRow_ != 0 || dv_ != 0;
    }
}

void RowSetup::setUpLimit(Limit& l, int index, double m, double mY, double f0) {
    l.alongX = true;
    l.rising = m > 0;
    const IRect& b = op_.bounds;
    if (mY == 0) {
        double a = b.x0, e = b.x1;
        limitRange(m, 0.5 * m + f0, a, e);
        l.fixedFrom = int(a);
        l.fixedTo = std::max(l.fixedFrom, int(e));
        return;
    }
    perRow_[index] = true;
    // Where the value is 0 and 1 on row y0, and how both move per row.
    const double k = 0.5 * m + mY * (b.y0 + 0.5) + f0;
    const double zeroAt = -k / m, oneAt = (1 - k) / m, slope = -mY / m;
    // Ends below 2^28 fit 32.32 with room to spare; the negated test also catches NaN. One such
    // limit switches the whole op to doubles in span().
    if (!(std::abs(zeroAt) < 0x1p28 && std::abs(oneAt) < 0x1p28 && std::abs(slope) < 0x1p14)) exact_ = true;
    l.lowRef = toFixed(zeroAt, kOne32);
    l.highRef = toFixed(oneAt, kOne32);
    l.slope = toFixed(slope, kOne32);
}

void RowSetup::rangeOf(const Limit& l, int y, int& a, int& b) const {
    const std::int64_t rows = y - op_.bounds.y0;
    const std::int64_t zeroAt = l.lowRef + rows * l.slope, oneAt = l.highRef + rows * l.slope;
    if (l.rising) {
        a = int(std::max<std::int64_t>(a, ceil32(zeroAt)));
        b = int(std::min<std::int64_t>(b, ceil32(oneAt)));
    } else {
        a = int(std::max<std::int64_t>(a, floor32(oneAt) + 1));
        b = int(std::min<std::int64_t>(b, floor32(zeroAt) + 1));
    }
}

bool RowSetup::span(int y, int& xa, int& xb) const {
    if (y < rowsFrom_ || y >= rowsTo_) return false;
    if (exact_) {
        double a = op_.bounds.x0, b = op_.bounds.x1;
        const double cy = y + 0.5;
        limitRange(op_.sX, op_.sX * 0.5 + op_.sY * cy + op_.s0, a, b);
        limitRange(op_.tX, op_.tX * 0.5 + op_.tY * cy + op_.t0, a, b);
        xa = int(a);
        xb = int(b);
        return xa < xb;
    }
    int a = op_.bounds.x0, b = op_.bounds.x1;
    for (int i = 0; i < 2; ++i) {
        const Limit& l = limits_[i];
        if (!l.alongX) continue;
        if (perRow_[i]) {
            rangeOf(l, y, a, b);
        } else {
            a = std::max(a, l.fixedFrom);
            b = std::min(b, l.fixedTo);
        }
    }
    xa = a;
    xb = b;
    return a < b;
}

void RowSetup::sample(int x, int y, std::int64_t& u, std::int64_t& v) const {
    const std::int64_t rows = y - op_.bounds.y0, steps = x - op_.bounds.x0;
    // The row start is rounded from 32.32 to 16.16 afresh for each row, so row rounding does not
    // build up. With du_ = 32768, a pixel three right of x0 adds 98304, which is 1.5 texels.
    u = ((uRef_ + rows * uRow_ + (1 << 15)) >> 16) + steps * du_;
    v = ((vRef_ + rows * vRow_ + (1 << 15)) >> 16) + steps * dv_;
}

}  // namespace stage::raster
