// The rasteriser's block kernels against its one-pixel-at-a-time path, on
// every kernel set this machine has: the same bytes on every kind of row
// (1:1, mirrored, shifted, scaled, rotated, clamped edges, solid), tint,
// opacity, both blends and colour masks, whole and clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/quad_setup.h"
#include "render/raster/general_path.h"
#include "render/raster/rasterizer.h"
#include "stage/core/ref.h"
#include "stage/render/pixel_kernels.h"
#include "stage/render/render_target.h"
#include "stage/render/texture.h"

using namespace stage;

namespace {

using Bytes = std::vector<std::uint8_t>;
// Draws a table of quads over random pixels and demands identical bytes from every way of drawing
// them. opFor turns each table row into one raster op, which the general path, the block kernels
// and the kept-sample path all take, so a difference comes from the drawing and not from the
// setup. The kernel set in use is shared state: tests switch it per run, and the fixture puts the
// first one back. Seeds are fixed, so a failure repeats.
constexpr int kW = 67, kH = 45;  // odd sizes: rows end inside blocks

// A sheet of 41 × 33 texels: clear, opaque and soft patches, a few texels
// brighter than their alpha (as additive drawing into a render texture
// leaves), rows with wide clear margins.
RefPtr<Texture2D> sheet() {
    // A fixed seed gives every test the same sheet.
    std::mt19937 rng(3);
    Bytes px(41 * 33 * 4);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 41; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * 41 + x) * 4];
            // Patches are 6 columns by 5 rows and go round four kinds: 0 is clear, 1 opaque, 2 and
            // 3 have random alpha. At x = 7, y = 0 it is 1 + 0 = 1, opaque.
            const int patch = (x / 6 + y / 5) % 4;
            const unsigned a = patch == 0 ? 0 : patch == 1 ? 255 : rng() % 256;
            // Colour stays at or below alpha, as premultiplied pixels require; a clear texel is
            // zero throughout.
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(a ? rng() % (a + 1) : 0);
            p[3] = std::uint8_t(a);
            // About one texel in fifty breaks that rule on purpose, so the kernels' clamping is
            // compared too. The margins below are cleared afterwards and stay fully clear.
            if (rng() % 50 == 0) p[0] = 255;
            // Rows with wide clear margins, which drawing cuts off.
            if (y >= 10 && y < 22 && (x < 12 || x > 29)) std::fill(p, p + 4, 0);
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(41, 33, std::move(px), true));
}

// Every byte is free, alpha included, so a pixel wrongly written or skipped is very likely to show
// against this ground.
Bytes randomPixels(unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(std::size_t(kW) * kH * 4);
    for (auto& b : out) b = std::uint8_t(rng());
    return out;
}

// One quad to draw. A negative width or height in textureRect reads the sheet backwards: Rect(41,
// 0, -41, 33) starts at the right edge and mirrors it. The mask is in the order red, green, blue,
// alpha.
struct Case {
    const char* name;
    AffineTransform transform;  // applied to the texture's rectangle (or a 30 × 20 one)
    Rect textureRect;           // zero size: the whole sheet
    bool solid = false;
    Color4B color{255, 255, 255, 255};
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    bool mask[4] = {true, true, true, true};
};

// The shape is scaled first, then turned about its own origin, then moved, so x and y are where
// its (0, 0) corner lands whatever the turn.
AffineTransform at(float x, float y, float rotation = 0, float sx = 1, float sy = 1) {
    return AffineTransform::translation(x, y) * AffineTransform::rotationClockwise(rotation) *
           AffineTransform::scale(sx, sy);
}

// Names must be unique, as the kept-sample test looks rows up by them. A new row must change at
// least one pixel of the 67 x 45 target, or the first test stops at it.
const Case kCases[] = {
    {"one_to_one", at(7, 5)},
    {"one_to_one_off_the_left_and_top", at(-9, 20)},
    {"mirrored", at(8, 4), Rect(41, 0, -41, 33)},
    {"upside_down", at(8, 4), Rect(0, 33, 41, -33)},
    {"sub_rectangle_of_the_sheet", at(11, 9), Rect(5, 4, 23, 17)},
    {"shifted_a_fraction", at(7.4f, 5)},
    {"shifted_both_ways", at(7.4f, 5.7f)},
    {"shifted_down_only", at(7, 5.3f)},
    {"squeezed_down", at(7, 5, 0, 1, 0.88f)},
    {"squeezed_down_faded", at(7, 5, 0, 1, 0.9f), {}, false, {255, 255, 255, 105}},
    {"stretched_across_only", at(2, 1, 0, 1.55f, 1)},
    {"grown", at(2, 1, 0, 1.55f, 1.3f)},
    {"shrunk", at(9, 6, 0, 0.62f, 0.8f)},
    {"shrunk_past_half", at(9, 6, 0, 0.3f, 0.45f)},
    {"mirrored_and_grown", at(4, 2, 0, 1.4f, 1.1f), Rect(41, 0, -41, 33)},
    // Steps just past a texel: only some blocks reach past eight columns.
    {"mirrored_and_slightly_shrunk", at(4, 2, 0, 0.9f, 0.95f), Rect(41, 0, -41, 33)},
    {"slightly_shrunk", at(3.3f, 2, 0, 0.93f, 0.9f)},
    {"stretched_wide", at(0, 10, 0, 3.5f, 0.5f)},
    {"quarter_turn", at(10, 45, 90)},
    {"rotated", at(20, 2, 30, 1.1f, 1.1f)},
    // Turned a little: a block's taps lie one texel apart (forwards or mirrored).
    {"turned_a_degree", at(12, 4, 1)},
    {"mirrored_and_turned_a_degree", at(10, 3, -1), Rect(41, 0, -41, 33)},
    {"turned_a_degree_upside_down", at(12, 4, 0.7f), Rect(0, 33, 41, -33), false, {255, 255, 255, 160}},
    {"rotated_shrunk", at(30, 10, 200, 0.7f, 0.55f)},
    {"tinted", at(7, 5), {}, false, {200, 120, 40, 255}},
    {"faded", at(7.5f, 5), {}, false, {255, 255, 255, 128}},
    {"tinted_rotated", at(20, 2, 17), {}, false, {90, 250, 160, 200}},
    {"additive", at(7, 5), {}, false, {255, 255, 255, 255}, BlendFunc::ADDITIVE},
    {"additive_tinted_scaled", at(3, 2, 0, 1.3f, 1.3f), {}, false, {250, 100, 30, 180}, BlendFunc::ADDITIVE},
    {"additive_rotated", at(20, 2, 30), {}, false, {255, 255, 255, 255}, BlendFunc::ADDITIVE},
    {"colour_mask_rgb",
     at(7, 5),
     {},
     false,
     {255, 255, 255, 255},
     BlendFunc::ALPHA_PREMULTIPLIED,
     {true, true, true, false}},
    {"colour_mask_red_alpha_rotated",
     at(20, 2, 30),
     {},
     false,
     {255, 255, 255, 255},
     BlendFunc::ALPHA_PREMULTIPLIED,
     {true, false, false, true}},
    {"colour_mask_additive",
     at(7.3f, 5),
     {},
     false,
     {255, 255, 255, 255},
     BlendFunc::ADDITIVE,
     {false, true, true, true}},
    {"solid_opaque", at(3.5f, 4), {}, true, {10, 200, 90, 255}},
    {"solid_translucent_rotated", at(30, 0, 40), {}, true, {10, 200, 90, 140}},
    {"solid_additive_masked", at(3, 4), {}, true, {200, 20, 90, 140}, BlendFunc::ADDITIVE, {true, true, false, true}},
};

raster::Op opFor(const Case& c, Texture2D* tex, const RenderTarget& target) {
    QuadDraw q;
    Size size(30, 20);
    if (!c.solid) {
        // A solid quad keeps no texture and the 30 x 20 size.
        q.texture = tex;
        q.textureRect = c.textureRect.size.width == 0 ? Rect(0, 0, 41, 33) : c.textureRect;
        // A mirrored rectangle has a negative side, but the quad still needs a positive size: -41
        // becomes 41 wide.
        size = Size(std::abs(q.textureRect.size.width), std::abs(q.textureRect.size.height));
    }
    // Corners go along one edge and then along the opposite one, not round the outline; swapping
    // the last two would twist the quad.
    q.corners[0] = c.transform.apply(Vec2(0, 0));
    q.corners[1] = c.transform.apply(Vec2(size.width, 0));
    q.corners[2] = c.transform.apply(Vec2(0, size.height));
    q.corners[3] = c.transform.apply(Vec2(size.width, size.height));
    q.color = c.color;
    q.blend = c.blend;
    raster::Op op;
    EXPECT_TRUE(raster::setUp(q, target, c.mask, op)) << c.name;
    return op;
}

// Where two pictures first differ, for the failure message.
std::string firstDifference(const Bytes& got, const Bytes& want) {
    // Byte 273 is channel 1 of pixel 68, which in rows of 67 is (1, 1). Both pictures must have
    // the same length.
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            const std::size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % kW) + ", " + std::to_string(pixel / kW) + ") channel " +
                   std::to_string(i % 4) + ": " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
        }
    return "none";
}

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        target.resize(kW, kH);
        // Remembered before a test switches sets; TearDown restores it, so the next test starts
        // with the set the program chose.
        before = activePixelKernels();
    }
    void TearDown() override {
        usePixelKernels(before);
        // Releases objects left to the autorelease pool; the sheet itself is still held by the tex
        // member.
        AutoreleasePool::drain();
    }
    RenderTarget target;
    RefPtr<Texture2D> tex = sheet();
    PixelKernels before{};
};

TEST_F(RasterTest, EveryKernelSetGivesTheBytesOfThePixelByPixelPath) {
    // Fields are the pixel pointer, bytes per row, and the target position of the buffer's first
    // pixel. Only the pointer changes between draws.
    const raster::View full{nullptr, kW * 4, 0, 0};
    unsigned seed = 1;
    for (const Case& c : kCases) {
        const raster::Op op = opFor(c, tex.get(), target);
        // A new ground for each row, copied for every draw, so blending starts from equal bytes
        // each time.
        const Bytes base = randomPixels(seed++);
        Bytes want = base;
        raster::View view = full;
        view.data = want.data();
        raster::drawGeneral(op, view, {0, 0, kW, kH});
        // A quad that misses the target would make all pictures equal and prove nothing.
        ASSERT_NE(want, base) << c.name << " draws nothing";
        for (PixelKernels k : availablePixelKernels()) {
            // If the switch failed, the old set would be tested again under the new name.
            ASSERT_TRUE(usePixelKernels(k));
            Bytes got = base;
            view.data = got.data();
            raster::draw(op, view, {0, 0, kW, kH});
            EXPECT_EQ(got, want) << c.name << " with " << pixelKernelsName(k) << ": first difference at "
                                 << firstDifference(got, want);
        }
    }
}

// Each pixel gets the same sample and coverage however its row is cut.
TEST_F(RasterTest, ClippedDrawsGiveThePixelsOfTheFullDraw) {
    std::mt19937 rng(11);
    for (const Case& c : kCases) {
        const raster::Op op = opFor(c, tex.get(), target);
        const Bytes base = randomPixels(99);
        for (PixelKernels k : availablePixelKernels()) {
            ASSERT_TRUE(usePixelKernels(k));
            Bytes whole = base;
            // The reference is the full draw by the same kernel set, so this test is about
            // clipping alone.
            raster::draw(op, {whole.data(), kW * 4, 0, 0}, {0, 0, kW, kH});
            for (int i = 0; i < 6; ++i) {
                const int x0 = int(rng() % kW), y0 = int(rng() % kH);
                // A half-open box, never empty and never past the target: x0 = 66 leaves rng() % 1
                // = 0, so x1 = 67.
                const raster::IRect clip{x0, y0, x0 + 1 + int(rng() % (kW - x0)), y0 + 1 + int(rng() % (kH - y0))};
                Bytes part = base;
                raster::draw(op, {part.data(), kW * 4, 0, 0}, clip);
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                        const std::size_t o = (std::size_t(y) * kW + x) * 4;
                        // Outside the clip the untouched ground is expected, so a block kernel
                        // that writes past the edge fails here.
                        const Bytes& want = inside ? whole : base;
                        ASSERT_TRUE(std::equal(&part[o], &part[o] + 4, &want[o]))
                            << c.name << " with " << pixelKernelsName(k) << " clipped to [" << clip.x0 << ", "
                            << clip.x1 << ") x [" << clip.y0 << ", " << clip.y1 << "): pixel (" << x << ", " << y
                            << ")";
                    }
            }
        }
    }
}

// Samples taken once and blended later give the bytes of drawing the op
// itself, whole and clipped; they are worth keeping only where drawing resamples.
TEST_F(RasterTest, SamplesKeptFromAnEarlierDrawGiveTheBytesOfDrawingAgain) {
    // Rows that read the sheet texel for texel, mirrored or tinted ones too, gain nothing from
    // kept samples, nor does a solid quad. A shift by part of a texel, a scale or a turn does.
    const std::pair<std::string, bool> worthKeeping[] = {
        {"one_to_one", false},   {"mirrored", false},     {"shifted_a_fraction", true},
        {"squeezed_down", true}, {"rotated", true},       {"quarter_turn", true},
        {"tinted", false},       {"solid_opaque", false},
    };
    for (const auto& entry : worthKeeping) {
        const std::string& name = entry.first;
        // The search result is used as it is, so each name in the list above must exist in kCases.
        const Case& c =
            *std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& k) { return k.name == name; });
        EXPECT_EQ(raster::samplesWorthKeeping(opFor(c, tex.get(), target)), entry.second) << name;
    }
    std::mt19937 rng(5);
    for (const Case& c : kCases) {
        const raster::Op op = opFor(c, tex.get(), target);
        // A solid quad has no texture to take samples from.
        if (c.solid) continue;
        const Bytes base = randomPixels(7);
        for (PixelKernels k : availablePixelKernels()) {
            ASSERT_TRUE(usePixelKernels(k));
            const int w = op.bounds.x1 - op.bounds.x0;
            // The buffer covers only the op's bounds, not the whole target. Its view therefore has
            // rows of w * 4 bytes and starts at the bounds' corner, so target coordinates still
            // find their sample.
            Bytes samples(std::size_t(op.bounds.area()) * 4, 0);
            raster::sampleInto(op, {samples.data(), w * 4, op.bounds.x0, op.bounds.y0});
            const raster::View kept{samples.data(), w * 4, op.bounds.x0, op.bounds.y0};
            for (int i = 0; i < 4; ++i) {
                // The first round draws the whole target, the other three a random box made as in
                // the clipping test.
                const int x0 = i ? int(rng() % kW) : 0, y0 = i ? int(rng() % kH) : 0;
                const raster::IRect clip =
                    i ? raster::IRect{x0, y0, x0 + 1 + int(rng() % (kW - x0)), y0 + 1 + int(rng() % (kH - y0))}
                      : raster::IRect{0, 0, kW, kH};
                Bytes want = base, got = base;
                raster::draw(op, {want.data(), kW * 4, 0, 0}, clip);
                // The op is passed again because the samples hold only what was read from the
                // texture; both draws blend onto the same ground.
                raster::drawSampled(op, kept, {got.data(), kW * 4, 0, 0}, clip);
                EXPECT_EQ(got, want) << c.name << " with " << pixelKernelsName(k) << " clipped to [" << clip.x0 << ", "
                                     << clip.x1 << ") x [" << clip.y0 << ", " << clip.y1 << "): first difference at "
                                     << firstDifference(got, want);
            }
        }
    }
}

TEST_F(RasterTest, TheBestKernelSetOfTheMachineIsInUseAtStart) {
    const std::vector<PixelKernels> all = availablePixelKernels();
    ASSERT_FALSE(all.empty());
    // The list runs from the plain fallback to the best set, so the last entry should be the one
    // SetUp found in use.
    EXPECT_EQ(all.front(), PixelKernels::Portable);
    EXPECT_EQ(before, all.back());
}

}  // namespace
