// The software renderer: game-like frames against pixman as the reference
// (blends, colour mask, scaling, sprite counts, canvas sizes), the
// single-pixel read-back of the pixel-exact hit test, and screen capture.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "stage/core/ref.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/render_texture.h"
#include "stage/render/pixel_kernels.h"
#include "stage/render/renderer.h"
#include "stage/render/screen_capture.h"
#include "stage/render/texture.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"

using namespace stage;

namespace {

constexpr int kW = 640, kH = 960, kSpriteSide = 200;

// An opaque gradient the size of the window.
RefPtr<Texture2D> backgroundTexture() {
    std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * kW + x) * 4];
            p[0] = std::uint8_t(x * 255 / kW), p[1] = std::uint8_t(y * 255 / kH), p[2] = 128, p[3] = 255;
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(kW, kH, std::move(px), true));
}

// A disc with a soft edge and transparent corners, like most of the game's pictures.
RefPtr<Texture2D> spriteTexture() {
    std::vector<std::uint8_t> px(std::size_t(kSpriteSide) * kSpriteSide * 4);
    const float r = kSpriteSide / 2.0f;
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::clamp((r - d) / 8.0f, 0.0f, 1.0f);
            std::uint8_t* p = &px[(std::size_t(y) * kSpriteSide + x) * 4];
            p[0] = 240, p[1] = std::uint8_t(80 + x / 2), p[2] = std::uint8_t(60 + y / 2), p[3] = std::uint8_t(a * 255);
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(kSpriteSide, kSpriteSide, std::move(px), false));
}

struct Placement {
    float x, y, scale, rotation;
};

// The same sprites for every run: scales 0.5–1.5 unless `scale` is false,
// two thirds of them rotated unless `rotate` is false.
std::vector<Placement> placements(int count, bool rotate, bool scale) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 1.5f), ur(0, 360);
    std::vector<Placement> out;
    for (int i = 0; i < count; ++i) {
        Placement p{ux(rng), uy(rng), us(rng), ur(rng)};
        if (i % 3 == 0 || !rotate) p.rotation = 0;
        if (!scale) p.scale = 1;
        out.push_back(p);
    }
    return out;
}

// Sprite space (y up) → design space.
AffineTransform spriteTransform(const Placement& p) {
    return AffineTransform::translation(p.x, p.y) * AffineTransform::rotationClockwise(p.rotation) *
           AffineTransform::scale(p.scale, p.scale) *
           AffineTransform::translation(-kSpriteSide / 2.0f, -kSpriteSide / 2.0f);
}

QuadDraw quadFor(Texture2D* tex, const AffineTransform& t, BlendFunc blend) {
    QuadDraw q;
    q.texture = tex;
    q.textureRect = Rect(Vec2::ZERO, tex->getContentSize());
    const Size s = tex->getContentSize();
    q.corners[0] = t.apply(Vec2(0, 0));
    q.corners[1] = t.apply(Vec2(s.width, 0));
    q.corners[2] = t.apply(Vec2(0, s.height));
    q.corners[3] = t.apply(Vec2(s.width, s.height));
    q.blend = blend;
    return q;
}

// One frame to draw with both renderers.
struct FrameCase {
    int width = kW, height = kH;  // the canvas; the design window is stretched onto it
    int sprites = 60;
    bool rotate = true;  // two thirds of the sprites rotated; else scaled only
    bool scale = true;   // sprites scaled 0.5–1.5; else at their size
    bool additive = false;
    bool colourMaskRgb = false;  // the alpha channel is kept (pixman: a destination without alpha)
};

// pixman's rows run top first, ours bottom first: pixman gets each texture
// upside down and our screen's rows as its own, so both map the same texel
// to the same pixel. pixman's fast bilinear paths are for a8r8g8b8; the
// channel order does not change the cost of compositing, so the reference
// takes our bytes in that format.
struct PixmanPicture {
    std::vector<std::uint8_t> rows;
    pixman_image_t* image = nullptr;
    explicit PixmanPicture(const Texture2D& tex) {
        const int w = tex.getPixelsWide(), h = tex.getPixelsHigh();
        rows.resize(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&rows[std::size_t(y) * w * 4], &tex.getPixels()[std::size_t(h - 1 - y) * w * 4],
                        std::size_t(w) * 4);
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(rows.data()), w * 4);
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
    }
    PixmanPicture(const PixmanPicture&) = delete;
    PixmanPicture& operator=(const PixmanPicture&) = delete;
    ~PixmanPicture() { pixman_image_unref(image); }
};

pixman_transform_t pixmanTransform(const AffineTransform& screenToTexture) {
    const AffineTransform& m = screenToTexture;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(m.a);
    t.matrix[0][1] = pixman_double_to_fixed(m.c);
    t.matrix[0][2] = pixman_double_to_fixed(m.tx);
    t.matrix[1][0] = pixman_double_to_fixed(m.b);
    t.matrix[1][1] = pixman_double_to_fixed(m.d);
    t.matrix[1][2] = pixman_double_to_fixed(m.ty);
    return t;
}

// Both renderers set up for one case.
struct Versus {
    FrameCase c;
    RefPtr<Texture2D> bg = backgroundTexture(), sprite = spriteTexture();
    std::vector<QuadDraw> quads;
    Renderer renderer;
    RenderTarget screen;

    PixmanPicture pixBg{*bg}, pixSprite{*sprite};
    std::vector<std::uint8_t> pixPixels;
    pixman_image_t* pixScreen = nullptr;
    struct Job {
        pixman_transform_t transform;
        int x, y, w, h;
    };
    std::vector<Job> jobs;
    // Design → screen pixels, and each sprite's sprite space → screen pixels (for the edge test).
    AffineTransform toScreen;
    std::vector<AffineTransform> spriteToScreen;
    bool plainAdd = false;  // pixman adds the sprites without weighting them by their alpha

    explicit Versus(const FrameCase& fc) : c(fc) {
        const BlendFunc blend = c.additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
        quads.push_back(quadFor(bg.get(), AffineTransform::IDENTITY, BlendFunc::ALPHA_PREMULTIPLIED));
        screen.resize(c.width, c.height);
        screen.redrawsChangesOnly = false;  // every frame drawn whole, as pixman's
        screen.scaleX = float(c.width) / kW;
        screen.scaleY = float(c.height) / kH;
        toScreen = AffineTransform::scale(float(c.width) / kW, float(c.height) / kH);
        pixPixels.resize(std::size_t(c.width) * c.height * 4);
        pixScreen = pixman_image_create_bits(c.colourMaskRgb ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, c.width, c.height,
                                             reinterpret_cast<std::uint32_t*>(pixPixels.data()), c.width * 4);
        for (const Placement& p : placements(c.sprites, c.rotate, c.scale)) {
            const AffineTransform m = spriteTransform(p);
            quads.push_back(quadFor(sprite.get(), m, blend));
            const AffineTransform s = toScreen * m;
            spriteToScreen.push_back(s);
            const Rect box = s.apply(Rect(0, 0, kSpriteSide, kSpriteSide));
            const int x0 = std::max(0, int(std::floor(box.getMinX()))),
                      y0 = std::max(0, int(std::floor(box.getMinY())));
            const int x1 = std::min(c.width, int(std::ceil(box.getMaxX())));
            const int y1 = std::min(c.height, int(std::ceil(box.getMaxY())));
            if (x1 > x0 && y1 > y0) jobs.push_back({pixmanTransform(s.inverted()), x0, y0, x1 - x0, y1 - y0});
        }
        const pixman_transform_t bgTransform = pixmanTransform(toScreen.inverted());
        pixman_image_set_transform(pixBg.image, &bgTransform);
    }
    Versus(const Versus&) = delete;
    Versus& operator=(const Versus&) = delete;
    ~Versus() { pixman_image_unref(pixScreen); }

    void ours() {
        screen.clear(Color4B{0, 0, 0, 255});
        renderer.setColorMask(true, true, true, !c.colourMaskRgb);
        for (const QuadDraw& q : quads) renderer.addQuad(q);
        renderer.render(&screen);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    void pixman() {
        pixman_image_composite32(PIXMAN_OP_SRC, pixBg.image, nullptr, pixScreen, 0, 0, 0, 0, 0, 0, c.width, c.height);
        for (const Job& j : jobs) {
            pixman_image_set_transform(pixSprite.image, &j.transform);
            // Additive blending multiplies the source by its own alpha: the
            // same picture as the mask does that.
            pixman_image_composite32(c.additive || plainAdd ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, pixSprite.image,
                                     c.additive ? pixSprite.image : nullptr, pixScreen, j.x, j.y, j.x, j.y, j.x, j.y,
                                     j.w, j.h);
        }
        benchmark::DoNotOptimize(pixPixels.data());
    }

    // A pixel whose centre lies within 1.5 pixels or a texel of a sprite's
    // outline: pixman samples outside a picture as clear, we clamp to its edge.
    bool nearASpriteEdge(int x, int y) const {
        // The background's edge is the canvas border.
        const int border = std::max(2, int(std::ceil(1.5f * float(c.width) / kW)));
        if (x < border || y < border || x >= c.width - border || y >= c.height - border) return true;
        for (const AffineTransform& s : spriteToScreen) {
            const Vec2 p = s.inverted().apply(Vec2(x + 0.5f, y + 0.5f));
            const float perPixel = std::hypot(s.a, s.b);  // sprite units → pixels
            const float margin = std::max(1.5f / perPixel, 1.0f);
            const bool inGrown =
                p.x > -margin && p.y > -margin && p.x < kSpriteSide + margin && p.y < kSpriteSide + margin;
            const bool inShrunk =
                p.x > margin && p.y > margin && p.x < kSpriteSide - margin && p.y < kSpriteSide - margin;
            if (inGrown && !inShrunk) return true;
        }
        return false;
    }

    // The largest channel difference between the two pictures away from
    // sprite edges, and how many such pixels differ by more than 2.
    void compare(int& worst, long& over2) const {
        worst = 0;
        over2 = 0;
        const int channels = c.colourMaskRgb ? 3 : 4;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::size_t o = (std::size_t(y) * c.width + x) * 4;
                int d = 0;
                for (int ch = 0; ch < channels; ++ch)
                    d = std::max(d, std::abs(screen.pixels[o + ch] - pixPixels[o + ch]));
                if (d == 0 || nearASpriteEdge(x, y)) continue;
                worst = std::max(worst, d);
                over2 += d > 2;
            }
    }
};

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// (a) Our frame against pixman's on the same pictures, interleaved frame by
// frame so both see the same machine, with each of our kernel sets. The
// reported time is ours; the counters are both medians, their ratio, and the
// pixel check. Additive blending is also set against pixman's plain ADD
// (source plus destination, less work than ours).
void BM_VersusPixman(benchmark::State& state, FrameCase fc, PixelKernels kernels) {
    const PixelKernels before = activePixelKernels();
    usePixelKernels(kernels);
    Versus v(fc);
    Versus plainAdd(FrameCase{fc.width, fc.height, fc.sprites, fc.rotate, fc.scale, false, false});
    plainAdd.plainAdd = true;
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, theirs, theirsPlain;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        v.ours();
        const auto t1 = Clock::now();
        v.pixman();
        const auto t2 = Clock::now();
        if (fc.additive) plainAdd.pixman();
        const auto t3 = Clock::now();
        ours.push_back(std::chrono::duration<double>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double>(t2 - t1).count());
        theirsPlain.push_back(std::chrono::duration<double>(t3 - t2).count());
        state.SetIterationTime(ours.back());
    }
    usePixelKernels(before);
    int worst;
    long over2;
    v.compare(worst, over2);
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["pixman_ms"] = median(theirs) * 1e3;
    state.counters["ratio"] = median(ours) / median(theirs);
    if (fc.additive) state.counters["ratio_to_plain_add"] = median(ours) / median(theirsPlain);
    state.counters["max_diff"] = worst;
    state.counters["px_over_2"] = double(over2);
}

[[maybe_unused]] const bool registered = [] {
    const std::pair<const char*, FrameCase> cases[] = {
        {"over_anchor", {}},
        {"additive", {.additive = true}},
        {"colour_mask_rgb", {.colourMaskRgb = true}},
        {"scale_only", {.rotate = false}},
        {"background_only", {.sprites = 0}},
        {"sprites_15", {.sprites = 15}},
        {"sprites_240", {.sprites = 240}},
        {"canvas_320x480", {.width = 320, .height = 480}},
        {"canvas_1280x1920", {.width = 1280, .height = 1920}},
        // The game's own frames: the design window squeezed above a banner,
        // sprites at their size (1:1 across, between texture rows down).
        {"squeezed_1to1", {.height = 860, .rotate = false, .scale = false}},
        {"squeezed_bg", {.height = 860, .sprites = 0}},
    };
    for (PixelKernels k : availablePixelKernels())
        for (const auto& [name, fc] : cases)
            benchmark::RegisterBenchmark((std::string("BM_VersusPixman/") + name + "/" + pixelKernelsName(k)).c_str(),
                                         BM_VersusPixman, fc, k)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

// (b) Draw one sprite into a cleared 640 × 960 render target and read one pixel back.
void BM_PixelReadAfterOneSprite(benchmark::State& state) {
    const auto sprite = spriteTexture();
    const QuadDraw q = quadFor(sprite.get(), spriteTransform({320, 480, 1.2f, 30}), BlendFunc::ALPHA_PREMULTIPLIED);
    Renderer renderer;
    RenderTarget offscreen;
    offscreen.resize(kW, kH);
    std::uint8_t pixel[4];
    CustomCommand read;
    read.func = [&] { renderer.readPixels(330, 470, 1, 1, pixel); };
    for (auto _ : state) {
        renderer.pushGroup(&offscreen, true, Color4B{});
        renderer.addQuad(q);
        renderer.addCommand(&read);
        renderer.popGroup();
        renderer.render(nullptr);
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.SetLabel(pixel[0] ? "hit" : "miss");
}
BENCHMARK(BM_PixelReadAfterOneSprite)->Unit(benchmark::kMicrosecond);

// (b) The same through the nodes, as the hit test does it: a render texture,
// a sprite visit, a reader command, the director's renderer run at once.
void BM_PixelReadThroughNodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    RefPtr<RenderTexture> rt(RenderTexture::create(kW, kH));
    RefPtr<Sprite> sprite(Sprite::createWithTexture(spriteTexture().get()));
    sprite->setPosition(320, 480);
    sprite->setScale(1.2f);
    sprite->setRotation(30);
    Renderer* renderer = director->getRenderer();
    std::uint8_t pixel[4];
    CustomCommand read;
    read.func = [&] { renderer->readPixels(330, 470, 1, 1, pixel); };
    for (auto _ : state) {
        rt->beginWithClear(0, 0, 0, 0);
        renderer->setColorMask(true, false, false, true);
        sprite->visit(renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        renderer->addCommand(&read);
        rt->end();
        renderer->render(nullptr);
        renderer->setColorMask(true, true, true, true);
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.SetLabel(pixel[0] ? "hit" : "miss");
    AutoreleasePool::drain();
}
BENCHMARK(BM_PixelReadThroughNodes)->Unit(benchmark::kMicrosecond);

// (d) Screen capture of a running frame: the main thread's share, then the
// whole round trip up to the callback.
struct CaptureWorld {
    std::string folder;
    CaptureWorld() {
        char pattern[] = "/tmp/vc-bench-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        Log::setQuiet(true);
        FileUtils::getInstance()->setWritablePath(folder);
        Director* d = Director::getInstance();
        View* view = View::create("bench");
        view->setFrameSize(kW, kH);
        view->setDesignResolutionSize(kW, kH, ResolutionPolicy::EXACT_FIT);
        d->setView(view);
        Scene* scene = Scene::create();
        Sprite* bg = Sprite::createWithTexture(backgroundTexture().get());
        bg->setAnchorPoint({0, 0});
        scene->addChild(bg);
        const auto tex = spriteTexture();
        for (const Placement& p : placements(60, true, true)) {
            Sprite* s = Sprite::createWithTexture(tex.get());
            s->setPosition(p.x, p.y);
            s->setScale(p.scale);
            s->setRotation(p.rotation);
            scene->addChild(s);
        }
        d->runWithScene(scene);
        d->mainLoop(1 / 30.0f);
    }
    ~CaptureWorld() {
        Director::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Runs captures until the callback of each, one per iteration. `betweenFrames`
// runs before each frame with the timing paused.
template <typename BetweenFrames> void runCaptures(benchmark::State& state, BetweenFrames betweenFrames) {
    CaptureWorld world;
    Director* d = Director::getInstance();
    int calls = 0, done = 0;
    for (auto _ : state) {
        const int before = calls;
        captureScreen([&](bool ok, const std::string&) { ++calls, done += ok; }, "bench.png");
        while (calls == before) {
            state.PauseTiming();
            betweenFrames();
            state.ResumeTiming();
            d->mainLoop(1 / 30.0f);
        }
    }
    if (done != int(state.iterations())) state.SkipWithError("capture failed");
    state.SetLabel(std::to_string(std::filesystem::file_size(world.folder + "bench.png") / 1024) + " KiB");
}

// The main thread's share in a real-time frame loop: the call, then every
// frame up to and including the one that runs the callback (and would wait
// for a worker still busy), with the frames 1/30 s apart in wall time. The
// scene has no screen attached, so the frames themselves cost next to nothing.
void BM_CaptureMainThread(benchmark::State& state) {
    runCaptures(state, [] { std::this_thread::sleep_for(std::chrono::microseconds(33333)); });
}
// Each capture spends its 8 frames in real time: a fixed count keeps the run short.
BENCHMARK(BM_CaptureMainThread)->Unit(benchmark::kMillisecond)->Iterations(30);

// Frames back to back: the callback's frame waits for the worker, so this is
// the worker's whole time (rasterise, encode, write).
void BM_CaptureRoundTrip(benchmark::State& state) {
    runCaptures(state, [] {});
}
BENCHMARK(BM_CaptureRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
