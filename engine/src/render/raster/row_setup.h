#pragma once
// Per-row set-up of an op in fixed point: the pixels of a row the quad
// covers and the sample position of each. Both depend on the pixel alone,
// never on the clip, so a partial read gets the pixels of the full draw.

#include <cstdint>

#include "rasterizer.h"

namespace stage::raster {

class RowSetup {
public:
    explicit RowSetup(const Op& op);

    // The rows any pixel of the quad lies in.
    int firstRow() const { return rowsFrom_; }
    int endRow() const { return rowsTo_; }
    // Pixels [xa, xb) of row y whose centres lie inside the quad; false when none.
    bool span(int y, int& xa, int& xb) const;
    // The 16.16 sample position (u, v) of pixel (x, y); du, dv per pixel along the row.
    void sample(int x, int y, std::int64_t& u, std::int64_t& v) const;
    std::int64_t du() const { return du_; }
    std::int64_t dv() const { return dv_; }
    // The sample moves along both texture axes within a row or a column.
    bool rotated() const { return rotated_; }
    // Every row covers the same pixels.
    bool constantSpan() const { return !perRow_[0] && !perRow_[1]; }

private:
    // One of the two quad parameters s, t: the pixels with 0 <= value < 1.
    struct Limit {
        bool alongX = false;                   // the value changes along the row
        std::int64_t lowRef = 0, highRef = 0;  // 32.32 ends of the range on row `y0`
        std::int64_t slope = 0;                // 32.32 change of both ends per row
        bool rising = true;                    // the value grows with x
        int fixedFrom = 0, fixedTo = 0;        // the range when it does not change per row
    };
    void setUpLimit(Limit& l, int index, double m, double mY, double k0);
    void rangeOf(const Limit& l, int y, int& a, int& b) const;

    const Op& op_;
    Limit limits_[2];
    bool perRow_[2] = {false, false};
    bool exact_ = false;  // per-row bounds too steep for fixed point: computed exactly
    int rowsFrom_ = 0, rowsTo_ = 0;
    std::int64_t uRef_ = 0, vRef_ = 0, uRow_ = 0, vRow_ = 0, du_ = 0, dv_ = 0;
    bool rotated_ = false;
};

}  // namespace stage::raster
