// Screen capture: the running scene at the screen size, as a PNG in the
// writable folder, reported on a later frame.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/render/render_target.h"
#include "stage/render/screen_capture.h"
#include "stage/render/texture.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"

using namespace stage;

namespace {

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top first
};

Decoded decodePng(const std::string& path) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
    image.format = PNG_FORMAT_RGBA;
    d.width = int(image.width);
    d.height = int(image.height);
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    d.ok = png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr) != 0;
    return d;
}

stage::testing::WorldOptions screenOf(float w, float h) {
    stage::testing::WorldOptions o;
    o.screen = Size(w, h);
    return o;
}

struct Result {
    int calls = 0;
    bool succeeded = false;
    std::string path;
    auto callback() {
        return [this](bool ok, const std::string& p) {
            ++calls;
            succeeded = ok;
            path = p;
        };
    }
};

// A scene with a coloured background, an opaque sprite and a half-transparent one.
void runTestScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    std::vector<std::uint8_t> red(16 * 16 * 4), faint(16 * 16 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255, red[i + 3] = 255;
        faint[i + 1] = 255, faint[i + 3] = 100;
    }
    Sprite* a = Sprite::createWithTexture(Texture2D::createWithPixels(16, 16, red, false));
    a->setPosition(100, 200);
    a->setScale(4);
    a->setRotation(20);
    Sprite* b = Sprite::createWithTexture(Texture2D::createWithPixels(16, 16, faint, false));
    b->setPosition(500, 800);
    b->setScale(10, 3);
    scene->addChild(a);
    scene->addChild(b);
    Director::getInstance()->runWithScene(scene);
}

TEST(ScreenCaptureTest, WritesTheRenderedSceneOnALaterFrame) {
    // A screen that is not 2:3, so the design window is stretched.
    stage::testing::World world(screenOf(200, 150));
    runTestScene();
    world.step();

    RenderTarget expected;
    expected.resize(200, 150);
    Director::getInstance()->drawScene(&expected);

    Result result;
    captureScreen(result.callback(), "shot.png");
    EXPECT_EQ(result.calls, 0);  // never within the call
    world.step(kCaptureCallbackFrames - 1);
    EXPECT_EQ(result.calls, 0);  // the same frame every run, however fast the worker
    world.step();
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.path, world.writablePath() + "shot.png");
    EXPECT_FALSE(std::filesystem::exists(result.path + ".tmp"));

    const Decoded png = decodePng(result.path);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 200);
    ASSERT_EQ(png.height, 150);
    long differing = 0, red = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color4B want = expected.pixel(x, 149 - y);  // the PNG's rows run top first
            const std::uint8_t* got = &png.rgba[(std::size_t(y) * 200 + x) * 4];
            differing += !(Color4B{got[0], got[1], got[2], got[3]} == want);
            red += got[0] == 255 && got[1] == 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(red, 100);  // the scene really was drawn
    world.step(3);
    EXPECT_EQ(result.calls, 1);
}

TEST(ScreenCaptureTest, UnwritableFolderFailsCleanlyOnALaterFrame) {
    stage::testing::World world(screenOf(64, 96));
    runTestScene();
    world.step();
    // A "folder" that is a plain file: nothing can be created inside it, even by root.
    const std::string blocked = world.writablePath() + "blocked";
    std::ofstream(blocked) << "not a folder";
    FileUtils::getInstance()->setWritablePath(blocked);

    Result result;
    captureScreen(result.callback(), "shot.png");
    EXPECT_EQ(result.calls, 0);
    world.step(kCaptureCallbackFrames);
    ASSERT_EQ(result.calls, 1);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.path, blocked + "/shot.png");
    EXPECT_TRUE(world.logged("shot.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
}

TEST(ScreenCaptureTest, EngineEndingBeforeTheCallbackIsSafe) {
    Result result;
    {
        stage::testing::World world(screenOf(64, 96));
        runTestScene();
        world.step();
        captureScreen(result.callback(), "late.png");
        world.step(kCaptureCallbackFrames - 1);  // ends one frame short of the callback
    }
    EXPECT_EQ(result.calls, 0);  // dropped with the engine, never run on a dead scene
}

}  // namespace
