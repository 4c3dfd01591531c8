// Pictures that decode on worker threads: a scene is built from their
// headers' sizes, and nothing that draws or reads them ever sees them blank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_lines.h"
#include "engine/png_bytes.h"
#include "engine/temp_folder.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/render_target.h"
#include "stage/render/texture.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using testing::World;
using testing::WorldOptions;

class PictureDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        Log::clear();
        // Big enough to take a while; each pixel's red is its column.
        for (int i = 0; i < 6; ++i)
            vc_test::writeFile(dir / ("big" + std::to_string(i) + ".png"), vc_test::pngBytes(900, 700));
        // A header that passes, data that does not decode.
        std::string broken = vc_test::pngBytes(40, 30);
        broken[broken.find("IDAT") + 10] ^= 0x5a;
        vc_test::writeFile(dir / "broken.png", broken);
        WorldOptions options;
        options.resourceRoot = dir.path();
        world = std::make_unique<World>(options);
    }
    void TearDown() override {
        world.reset();
        Log::setQuiet(false);
    }
    TextureCache& cache() { return *Director::getInstance()->getTextureCache(); }

    // A scene of the six big pictures side by side (the first on the left half).
    Scene* sceneOfPictures(std::vector<Sprite*>& sprites) {
        std::vector<std::string> files;
        for (int i = 0; i < 6; ++i) files.push_back("big" + std::to_string(i) + ".png");
        cache().preload(files);
        Scene* scene = Scene::create();
        for (const std::string& f : files) {
            Sprite* s = Sprite::create(f);
            s->setPosition(Vec2(320, 480));
            scene->addChild(s);
            sprites.push_back(s);
        }
        return scene;
    }

    vc_test::TempFolder dir;
    std::unique_ptr<World> world;
};

// The tree is built at once from the headers; by the end of the fade every
// picture is there, without anything having drawn it.
TEST_F(PictureDecoding, AScenesPicturesAreThereByTheEndOfItsFade) {
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    world->step();
    std::vector<Sprite*> sprites;
    d->replaceScene(sceneOfPictures(sprites), 0.5f);
    for (Sprite* s : sprites) {
        EXPECT_EQ(s->getContentSize(), Size(900, 700));
        EXPECT_EQ(s->getTexture()->getPixelsWide(), 900);
    }
    // Halfway through, half of them at least: the fade spreads the waiting over its frames.
    world->advance(0.25);
    std::size_t there = 0;
    for (Sprite* s : sprites) there += s->getTexture()->isDecoding() ? 0 : 1;
    EXPECT_GE(there, 3u);
    world->advance(0.25);
    ASSERT_FALSE(d->isInTransition());
    EXPECT_FALSE(cache().isDecoding());
    for (Sprite* s : sprites) {
        ASSERT_FALSE(s->getTexture()->isDecoding());
        const std::vector<std::uint8_t>& px = s->getTexture()->getPixels();
        ASSERT_EQ(px.size(), std::size_t(900) * 700 * 4);
        EXPECT_EQ(px[4 * 131], 131);  // the red of column 131
        EXPECT_EQ(px[px.size() - 1], 255);
    }
    EXPECT_EQ(Log::lines().size(), 0u);
}

// A draw the moment the scene is made shows its pictures, not a blank:
// it waits for the pictures it needs.
TEST_F(PictureDecoding, ADrawWhileThePicturesDecodeShowsThem) {
    Director* d = Director::getInstance();
    std::vector<Sprite*> sprites;
    d->runWithScene(sceneOfPictures(sprites));
    RenderTarget target;
    target.resize(64, 96);
    d->drawScene(&target);
    // The pictures cover the window's middle: red grows with the column.
    const Color4B left = target.pixel(16, 48), right = target.pixel(48, 48);
    EXPECT_EQ(left.a, 255);
    EXPECT_GT(right.r, left.r);
    EXPECT_GT(left.r, 0);
}

// Data that fails after a good header: a transparent picture of the
// header's size, and one line naming the file where decoding is waited for,
// the same whether it was drawn before or not.
TEST_F(PictureDecoding, APictureWhoseDataFailsIsTransparentAndLoggedOnce) {
    for (const bool drawnFirst : {false, true}) {
        SCOPED_TRACE(drawnFirst ? "drawn first" : "not drawn");
        Log::clear();
        cache().removeAllTextures();
        Texture2D* t = cache().addImage("broken.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getContentSize(), Size(40, 30));
        if (drawnFirst) { EXPECT_EQ(t->getPixels(), std::vector<std::uint8_t>(40 * 30 * 4, 0)); }
        EXPECT_EQ(vc_test::countLogLinesWith("broken.png"), 0u);
        cache().finishDecoding();
        EXPECT_EQ(vc_test::countLogLinesWith("broken.png"), 1u);
        EXPECT_EQ(t->getPixels(), std::vector<std::uint8_t>(40 * 30 * 4, 0));
        EXPECT_FALSE(t->isOpaque());
        cache().finishDecoding();
        EXPECT_EQ(Log::lines().size(), 1u);
    }
}

}  // namespace
}  // namespace stage
