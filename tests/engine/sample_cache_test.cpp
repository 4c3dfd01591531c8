// The samples kept for draws that stay in place: kept only for what resamples
// and stays, freed once its draw leaves the frames.
#include <gtest/gtest.h>

#include <vector>

#include "render/quad_setup.h"
#include "render/raster/rasterizer.h"
#include "render/sample_cache.h"
#include "stage/core/ref.h"
#include "stage/render/render_target.h"
#include "stage/render/texture.h"

using namespace stage;

namespace {

// Feeds detail::SampleCache whole frames of raster ops and reads back how many bytes it holds.
// sprite() sets up a scaled 48 x 40 quad against the target; frame() hands beginFrame() the full
// list before drawing each op by its index in that list. The cache outlives each frame() call, so
// a test sees what earlier frames left in it.
class SampleCacheTest : public ::testing::Test {
protected:
    void SetUp() override { target.resize(200, 150); }
    void TearDown() override { AutoreleasePool::drain(); }

    raster::Op sprite(float x, float scale) {
        QuadDraw q;
        q.texture = texture.get();
        q.textureRect = Rect(0, 0, 48, 40);
        const AffineTransform t = AffineTransform::translation(x, 10) * AffineTransform::scale(scale, scale);
        q.corners[0] = t.apply(Vec2(0, 0));
        q.corners[1] = t.apply(Vec2(48, 0));
        q.corners[2] = t.apply(Vec2(0, 40));
        q.corners[3] = t.apply(Vec2(48, 40));
        const bool mask[4] = {true, true, true, true};
        raster::Op op;
        EXPECT_TRUE(raster::setUp(q, target, mask, op));
        return op;
    }

    // One frame of `ops`, each drawn whole.
    void frame(const std::vector<raster::Op>& ops) {
        cache.beginFrame(ops);
        // The second field is the row length in bytes: 200 pixels of four bytes.
        const raster::View view{pixels.data(), 200 * 4, 0, 0};
        for (std::size_t i = 0; i < ops.size(); ++i) cache.draw(i, ops[i], view, {0, 0, 200, 150});
    }

    RenderTarget target;
    RefPtr<Texture2D> texture{Texture2D::createWithPixels(48, 40, std::vector<std::uint8_t>(48 * 40 * 4, 200), true)};
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(200 * 150 * 4, 0);
    detail::SampleCache cache;
};

TEST_F(SampleCacheTest, ADrawThatStaysIsKeptFromItsSecondFrameAndFreedWhenItGoes) {
    const raster::Op grown = sprite(10.5f, 1.7f);
    frame({grown});
    EXPECT_EQ(cache.bytes(), 0u) << "kept after one frame";
    frame({grown});
    // Four bytes for each pixel of the op's bounds, not of the 48 x 40 texture.
    EXPECT_EQ(cache.bytes(), std::size_t(grown.bounds.area()) * 4);
    raster::Op faded = grown;
    faded.color[3] = 90;
    frame({faded});
    EXPECT_EQ(cache.bytes(), std::size_t(grown.bounds.area()) * 4) << "a fade keeps the samples";
    // Moved by 30, this op is itself in its first frame, so neither the old samples nor its own
    // are held.
    frame({sprite(40.5f, 1.7f)});
    EXPECT_EQ(cache.bytes(), 0u) << "the moved draw's samples stay";
}

TEST_F(SampleCacheTest, WhatMovesEveryFrameOrCopiesTexelsIsNeverKept) {
    // The first sprite shifts by one each frame; the second stays put, but at scale 1 on whole
    // coordinates.
    for (int i = 0; i < 4; ++i) frame({sprite(10.5f + float(i), 1.7f), sprite(20, 1)});
    EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
