// The software renderer: a full game frame (against pixman as the reference),
// the single-pixel read-back of the pixel-exact hit test, and screen capture.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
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
#include "stage/render/renderer.h"
#include "stage/render/screen_capture.h"
#include "stage/render/texture.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"

using namespace stage;

namespace {

constexpr int kW = 640, kH = 960, kSprites = 60, kSpriteSide = 200;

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

// The same 60 sprites for every run: scales 0.5–1.5, two thirds of them rotated.
std::vector<Placement> placements() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 1.5f), ur(0, 360);
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        Placement p{ux(rng), uy(rng), us(rng), ur(rng)};
        if (i % 3 == 0) p.rotation = 0;
        out.push_back(p);
    }
    return out;
}

AffineTransform spriteTransform(const Placement& p) {
    return AffineTransform::translation(p.x, p.y) * AffineTransform::rotationClockwise(p.rotation) *
           AffineTransform::scale(p.scale, p.scale) *
           AffineTransform::translation(-kSpriteSide / 2.0f, -kSpriteSide / 2.0f);
}

QuadDraw quadFor(Texture2D* tex, const AffineTransform& t) {
    QuadDraw q;
    q.texture = tex;
    q.textureRect = Rect(Vec2::ZERO, tex->getContentSize());
    const Size s = tex->getContentSize();
    q.corners[0] = t.apply(Vec2(0, 0));
    q.corners[1] = t.apply(Vec2(s.width, 0));
    q.corners[2] = t.apply(Vec2(0, s.height));
    q.corners[3] = t.apply(Vec2(s.width, s.height));
    return q;
}

// (a) One frame: background plus 60 sprites, into a 640 × 960 screen.
void BM_Frame(benchmark::State& state) {
    const auto bg = backgroundTexture();
    const auto sprite = spriteTexture();
    std::vector<QuadDraw> quads{quadFor(bg.get(), AffineTransform::IDENTITY)};
    for (const Placement& p : placements()) quads.push_back(quadFor(sprite.get(), spriteTransform(p)));
    Renderer renderer;
    RenderTarget screen;
    screen.resize(kW, kH);
    for (auto _ : state) {
        screen.clear(Color4B{0, 0, 0, 255});
        for (const QuadDraw& q : quads) renderer.addQuad(q);
        renderer.render(&screen);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// pixman's fast bilinear paths are for a8r8g8b8; the channel order does not
// change the cost of compositing, so the reference uses that format.
pixman_image_t* pixmanImage(const Texture2D& tex) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, tex.getPixelsWide(), tex.getPixelsHigh(),
                                    reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(tex.getPixels().data())),
                                    tex.getPixelsWide() * 4);
}

// (a) The same frame composited by pixman: bilinear, transformed, over.
void BM_FramePixman(benchmark::State& state) {
    const auto bg = backgroundTexture();
    const auto sprite = spriteTexture();
    std::vector<std::uint32_t> dstPixels(std::size_t(kW) * kH);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dstPixels.data(), kW * 4);
    pixman_image_t* bgImage = pixmanImage(*bg);
    pixman_image_set_filter(bgImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    struct Job {
        pixman_image_t* image;
        int x, y, w, h;
    };
    std::vector<Job> jobs;
    for (const Placement& p : placements()) {
        const AffineTransform m = spriteTransform(p);
        const Rect box = m.apply(Rect(0, 0, kSpriteSide, kSpriteSide));
        const int x0 = std::max(0, int(std::floor(box.getMinX()))), y0 = std::max(0, int(std::floor(box.getMinY())));
        const int x1 = std::min(kW, int(std::ceil(box.getMaxX()))), y1 = std::min(kH, int(std::ceil(box.getMaxY())));
        if (x1 <= x0 || y1 <= y0) continue;
        // Destination pixels → source texels.
        const AffineTransform inv = m.inverted();
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(inv.a);
        t.matrix[0][1] = pixman_double_to_fixed(inv.c);
        t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
        t.matrix[1][0] = pixman_double_to_fixed(inv.b);
        t.matrix[1][1] = pixman_double_to_fixed(inv.d);
        t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
        pixman_image_t* img = pixmanImage(*sprite);
        pixman_image_set_transform(img, &t);
        pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(img, PIXMAN_REPEAT_NONE);
        jobs.push_back({img, x0, y0, x1 - x0, y1 - y0});
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, bgImage, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (const Job& j : jobs)
            pixman_image_composite32(PIXMAN_OP_OVER, j.image, nullptr, dst, j.x, j.y, 0, 0, j.x, j.y, j.w, j.h);
        benchmark::DoNotOptimize(dstPixels.data());
    }
    for (const Job& j : jobs) pixman_image_unref(j.image);
    pixman_image_unref(bgImage);
    pixman_image_unref(dst);
}
BENCHMARK(BM_FramePixman)->Unit(benchmark::kMillisecond);

// (b) Draw one sprite into a cleared 640 × 960 render target and read one pixel back.
void BM_PixelReadAfterOneSprite(benchmark::State& state) {
    const auto sprite = spriteTexture();
    const QuadDraw q = quadFor(sprite.get(), spriteTransform({320, 480, 1.2f, 30}));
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
        for (const Placement& p : placements()) {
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
