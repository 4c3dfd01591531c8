// Single draws through the rasteriser, the kinds the play-through redraws
// most: small turned and shrunk particles, a large picture turned a degree
// (the spa's swaying curtain), a picture moved by a fraction of a pixel, and
// kept samples blended back.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/quad_setup.h"
#include "render/raster/rasterizer.h"
#include "stage/core/ref.h"
#include "stage/render/render_target.h"
#include "stage/render/texture.h"

using namespace stage;

namespace {

// Times raster::draw alone on prepared draws over a 640 x 960 RGBA buffer. Each benchmark makes a
// disc texture, places it with place(), has opOf() turn it into a raster::Op and hands the list to
// run(), so the setup stays outside the timed loop. The texture is held by the benchmark function
// until run() returns.
constexpr int kW = 640, kH = 960;

// A soft disc with clear corners, `side` texels across.
RefPtr<Texture2D> disc(int side) {
    std::vector<std::uint8_t> px(std::size_t(side) * side * 4);
    const float r = float(side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Alpha falls from 1 to 0 over the outer three texels, measured from the texel's
            // centre. With side 20, texel (1, 10) lies 8.51 from the middle: (10 - 8.51) / 3 is
            // about 0.495, stored as 126.
            const float a = std::clamp((r - std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r)) / 3, 0.0f, 1.0f);
            std::uint8_t* p = &px[(std::size_t(y) * side + x) * 4];
            p[3] = std::uint8_t(a * 255);
            // The colours are fractions of the alpha and never exceed it, as premultiplied pixels
            // require: alpha 126 gives 126, 94, 63.
            p[0] = p[3], p[1] = std::uint8_t(p[3] * 3 / 4), p[2] = std::uint8_t(p[3] / 2);
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(side, side, std::move(px), true));
}

raster::Op opOf(Texture2D* t, const AffineTransform& m, Color4B color = {255, 255, 255, 255}) {
    // Only serves the setup; the pixels are drawn into the buffer that run() owns.
    static RenderTarget target = [] {
        RenderTarget r;
        r.resize(kW, kH);
        return r;
    }();
    QuadDraw q;
    q.texture = t;
    const float w = float(t->getPixelsWide()), h = float(t->getPixelsHigh());
    q.textureRect = Rect(0, 0, w, h);
    q.corners[0] = m.apply(Vec2(0, 0));
    q.corners[1] = m.apply(Vec2(w, 0));
    q.corners[2] = m.apply(Vec2(0, h));
    q.corners[3] = m.apply(Vec2(w, h));
    q.color = color;
    const bool mask[4] = {true, true, true, true};
    raster::Op op;
    raster::setUp(q, target, mask, op);
    return op;
}

// The rightmost factor applies first: shrink, turn, then move. The turn is about the texture's (0,
// 0) corner, which lands on (x, y), not about its middle.
AffineTransform place(float x, float y, float degrees, float scale) {
    return AffineTransform::translation(x, y) * AffineTransform::rotationClockwise(degrees) *
           AffineTransform::scale(scale, scale);
}

void run(benchmark::State& state, const std::vector<raster::Op>& ops) {
    std::vector<std::uint8_t> screen(std::size_t(kW) * kH * 4, 90);
    const raster::View view{screen.data(), kW * 4, 0, 0};
    long pixels = 0;
    // Sums the bounding boxes, so the clear corners of a disc count as pixels too.
    for (const raster::Op& op : ops) pixels += op.bounds.area();
    for (auto _ : state) {
        for (const raster::Op& op : ops) raster::draw(op, view, {0, 0, kW, kH});
        benchmark::DoNotOptimize(screen.data());
    }
    state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

// Two hundred star-sized particles, each turned and shrunk its own way.
void BM_Particles(benchmark::State& state) {
    RefPtr<Texture2D> star = disc(20);
    // The fixed seed repeats the same particles on each run. Scales go from 0.50 to 0.99, so the
    // 20-texel star is 10 to 19.8 pixels wide.
    std::mt19937 rng(2);
    std::vector<raster::Op> ops;
    for (int i = 0; i < 200; ++i)
        ops.push_back(opOf(star.get(), place(float(rng() % 600), float(rng() % 900), float(rng() % 360),
                                             0.5f + float(rng() % 50) / 100)));
    run(state, ops);
}
BENCHMARK(BM_Particles);

void BM_TurnedADegree(benchmark::State& state) {
    RefPtr<Texture2D> picture = disc(290);
    // Over 290 pixels one degree drifts by about 5 rows, so a screen row crosses several texture
    // rows.
    run(state, {opOf(picture.get(), place(100.3f, 200.6f, 1, 1))});
}
BENCHMARK(BM_TurnedADegree);

void BM_MovedAFraction(benchmark::State& state) {
    RefPtr<Texture2D> picture = disc(290);
    // Same place and size as the turned picture, so the two differ only by the degree.
    run(state, {opOf(picture.get(), place(100.3f, 200.6f, 0, 1))});
}
BENCHMARK(BM_MovedAFraction);

}  // namespace
