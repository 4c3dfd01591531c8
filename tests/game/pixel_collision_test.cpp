/*
 * Exercises pixel-level collision on sprites built from pixel arrays in memory, so the expected
 * answer follows from known coordinates. The fixture builds a world, a probe layer and an offset
 * parent node, then creates the collision singleton afresh; the singleton has to go before the
 * world it was made in. Tests place sprites under the parent and ask about a point, a pair of
 * sprites or a random spot. Besides the answer, several check what the query leaves behind:
 * position, program, blending, colour mask and render queue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "base/PixelCollision.h"
#include "stage/director/director.h"
#include "stage/render/program.h"
#include "stage/render/render_texture.h"
#include "stage/render/renderer.h"
#include "stage/render/texture.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "game/support/probe_layer.h"
#include "game/support/temp_assets.h"

namespace {

using stage::Color4B;
using stage::Sprite;
using stage::Vec2;

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// A sprite from straight-alpha pixels, (0, 0) at the top left, anchored at its lower-left corner.
Sprite* spriteOf(int w, int h, const std::function<Color4B(int x, int y)>& pixel) {
    // Rows follow one another from the top with four bytes a pixel: in a 5-wide sprite, pixel (2,
    // 2) starts at byte (2 * 5 + 2) * 4 = 48.
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = pixel(x, y);
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Sprite* sprite = Sprite::createWithTexture(stage::Texture2D::createWithPixels(w, h, std::move(rgba), false));
    sprite->setAnchorPoint(Vec2(0, 0));
    return sprite;
}

Sprite* solid(int w, int h, Color4B c) {
    return spriteOf(w, h, [c](int, int) { return c; });
}

stage::Program* standardProgram() {
    return stage::ProgramCache::getInstance()->getProgram(stage::ProgramCache::SHADER_POSITION_TEXTURE_COLOR);
}

class PixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.shaders();
        // The shader files are written before the world starts, because the world takes their
        // folder as its resource root.
        world.emplace(stage::testing::WorldOptions{.resourceRoot = assets.root()});
        PixelCollision::destroyInstance();  // built afresh with this world's shader files
        layer = vc_test::runProbe();
        ASSERT_NE(layer, nullptr);
        pixels = PixelCollision::getInstance();
        ASSERT_NE(pixels->getSolidColourProgram(), nullptr);
        // Sprites live under an offset parent, so parent space and world space differ.
        parent = stage::Node::create();
        parent->setPosition(100, 50);
        layer->addChild(parent);
    }
    // The singleton is dropped while its world still exists; the next SetUp then starts without
    // one from an earlier world.
    void TearDown() override {
        PixelCollision::destroyInstance();
        world.reset();
    }
    // The position is in the parent's space: a sprite placed at (20, 30) stands at (120, 80) in
    // the layer, because the parent is offset by (100, 50).
    Sprite* place(Sprite* sprite, Vec2 at) {
        sprite->setPosition(at);
        parent->addChild(sprite);
        return sprite;
    }
    void expectColourMaskOpen() const {
        // Starts as all false, so the check passes only if the renderer reports each channel as
        // open.
        bool mask[4] = {false, false, false, false};
        stage::Director::getInstance()->getRenderer()->getColorMask(mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    }

    // Declared before the world, so the asset folder outlives it on destruction.
    vc_test::TempAssets assets;
    std::optional<stage::testing::World> world;
    vc_test::ProbeLayer* layer = nullptr;
    PixelCollision* pixels = nullptr;
    stage::Node* parent = nullptr;
};

// ---- the point test ----

struct PointCase {
    const char* name;
    Color4B colour;
    float globalZ;
    bool hit;
};

// GoogleTest calls this to show the parameter in messages; without it the struct would be printed
// as raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointTest : public PixelTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointTest, CountsOnlyPixelsWithRed) {
    const PointCase& c = GetParam();
    // The pixel under test sits in the middle of a ring of red, so a misplaced read shows.
    Sprite* sprite =
        place(spriteOf(5, 5, [&](int x, int y) { return x == 2 && y == 2 ? c.colour : kRed; }), Vec2(20, 30));
    // One case uses 5 here: a sprite with a global order of its own must give the same answer as
    // one drawn in tree order.
    sprite->setGlobalZOrder(c.globalZ);
    // Kept to show that the query puts back this same object, not merely an equal one.
    stage::ProgramState* program = sprite->getProgramState();

    // The centre of pixel (2, 2): 20 + 2.5 and 30 + 2.5. It is the middle of the sprite, so the
    // row order, top-down or bottom-up, does not matter here.
    EXPECT_EQ(pixels->collidesWithPoint(sprite, Vec2(22.5f, 32.5f)), c.hit);
    // The layer's question is the inverse one and must agree on the same point.
    EXPECT_EQ(layer->isPixelTransparentAtLocation(Vec2(22.5f, 32.5f), sprite), !c.hit);
    // The lower-left pixel belongs to the red ring in each case, while half a pixel left of the
    // edge, at x = 19.5, there is nothing to hit.
    EXPECT_TRUE(pixels->collidesWithPoint(sprite, Vec2(20.5f, 30.5f)));
    EXPECT_FALSE(pixels->collidesWithPoint(sprite, Vec2(19.5f, 30.5f)));

    EXPECT_EQ(sprite->getPosition(), Vec2(20, 30));
    EXPECT_EQ(sprite->getProgramState(), program);
    EXPECT_EQ(sprite->getBlendFunc(), stage::BlendFunc::ALPHA_PREMULTIPLIED);
    expectColourMaskOpen();
    EXPECT_EQ(stage::Director::getInstance()->getRenderer()->queuedCount(), 0u);
}

// Red at alpha 128 hits while opaque blue, green and black miss, so it is the red channel that
// decides, not opacity. The generated names become part of the test names and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pixels, PointTest,
                         ::testing::Values(PointCase{"transparent", kClear, 0, false},
                                           PointCase{"opaqueBlue", kBlue, 0, false},
                                           PointCase{"opaqueGreen", kGreen, 0, false},
                                           PointCase{"opaqueBlack", kBlack, 0, false}, PointCase{"red", kRed, 0, true},
                                           PointCase{"halfTransparentRed", Color4B{255, 0, 0, 128}, 0, true},
                                           PointCase{"redAboveTheTree", kRed, 5, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the sprite test ----

struct SpriteCase {
    const char* name;
    Vec2 secondAt;  // the first is a 10 × 10 sprite at (0, 0) of the parent
    Color4B secondColour;
    // When false, overlapping bounding boxes are enough and no pixels are compared.
    bool pixelPerfect;
    bool collides;
    bool drawn;  // whether the pixel pass ran (it leaves the standard program and blending)
};

void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class SpriteTest : public PixelTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteTest, OverlapOfDrawnPixels) {
    const SpriteCase& c = GetParam();
    // The first sprite is drawn only in its upper-right quarter.
    Sprite* first = place(spriteOf(10, 10, [](int x, int y) { return x >= 5 && y < 5 ? kRed : kClear; }), Vec2(0, 0));
    Sprite* second = place(solid(10, 10, c.secondColour), c.secondAt);
    // A blend mode other than the one the pixel pass leaves behind, so the checks below can tell
    // whether that pass ran.
    first->setBlendFunc(stage::BlendFunc::ADDITIVE);
    second->setBlendFunc(stage::BlendFunc::ADDITIVE);
    stage::ProgramState* firstProgram = first->getProgramState();

    EXPECT_EQ(pixels->collidesWithSprite(first, second, c.pixelPerfect), c.collides);

    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(second->getPosition(), c.secondAt);
    // After a pixel pass both sprites carry the standard program and premultiplied blending, not
    // what they had before; without one they keep their own.
    if (c.drawn) {
        for (Sprite* s : {first, second}) {
            ASSERT_NE(s->getProgramState(), nullptr);
            EXPECT_EQ(s->getProgramState()->getProgram(), standardProgram());
            EXPECT_EQ(s->getBlendFunc(), stage::BlendFunc::ALPHA_PREMULTIPLIED);
        }
    } else {
        EXPECT_EQ(first->getProgramState(), firstProgram);
        EXPECT_EQ(first->getBlendFunc(), stage::BlendFunc::ADDITIVE);
        EXPECT_EQ(second->getBlendFunc(), stage::BlendFunc::ADDITIVE);
    }
    expectColourMaskOpen();
    EXPECT_EQ(stage::Director::getInstance()->getRenderer()->queuedCount(), 0u);
}

// The drawn quarter spans 5 to 10 on both axes. A second sprite at (7, 7) shares 3 × 3 of its
// pixels, one at (9, 9) a single pixel. At (-7, -7) the boxes share 0 to 3, which is clear, so the
// pass runs and finds nothing. At (9.5, 9.5) the boxes share only half a pixel each way, which
// counts as no collision although the pass ran.
INSTANTIATE_TEST_SUITE_P(Overlaps, SpriteTest,
                         ::testing::Values(SpriteCase{"apart", {30, 0}, kRed, true, false, false},
                                           SpriteCase{"boxesOnly", {2, 2}, kRed, false, true, false},
                                           SpriteCase{"onTheDrawnQuarter", {7, 7}, kBlue, true, true, true},
                                           SpriteCase{"onTheTransparentPart", {-7, -7}, kBlue, true, false, true},
                                           SpriteCase{"secondTransparent", {5, 5}, kClear, true, false, true},
                                           SpriteCase{"onePixelCorner", {9, 9}, kBlue, true, true, true},
                                           SpriteCase{"subPixelCorner", {9.5f, 9.5f}, kBlue, true, false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PixelTest, FaintOverlapsCountByTheirAlphas) {
    // Additive blending adds the squared alphas: about 38 for two sprites of
    // 70, 78 for two of 100. The red and blue bytes are the alphas themselves,
    // so even a nearly clear sprite over an opaque one leaves its red behind.
    struct Case {
        std::uint8_t firstAlpha, secondAlpha;
        bool collides;
    };
    // A pixel needs an alpha above 50, so the sum of 38 fails and 78 passes. With alphas 5 and 255
    // the sum reaches 255, and the faint sprite's byte of 5 is still above zero.
    for (const Case& c : {Case{70, 70, false}, Case{100, 100, true}, Case{5, 255, true}, Case{255, 5, true}}) {
        Sprite* first = place(solid(10, 10, Color4B{255, 0, 0, c.firstAlpha}), Vec2(0, 0));
        Sprite* second = place(solid(10, 10, Color4B{0, 0, 255, c.secondAlpha}), Vec2(4, 4));
        EXPECT_EQ(pixels->collidesWithSprite(first, second), c.collides)
            << "alphas " << int(c.firstAlpha) << ", " << int(c.secondAlpha);
        // The pair leaves the shared parent, so that the next case is drawn without it.
        first->removeFromParent();
        second->removeFromParent();
    }
}

TEST_F(PixelTest, AnOverlapPixelNeedsRedBlueAndAlphaAbove50) {
    struct Case {
        std::vector<std::uint8_t> pixels;
        bool overlap;
    };
    // Bytes are red, green, blue, alpha. Alpha 51 passes and 50 does not, whereas 1 is enough for
    // red and blue. The last two rows hold two pixels: one matching pixel anywhere suffices, but
    // alphas of 50 and 49 are not added together.
    const Case cases[] = {
        {{255, 0, 255, 51}, true},
        {{255, 0, 255, 50}, false},
        {{1, 0, 1, 255}, true},
        {{0, 0, 255, 255}, false},
        {{255, 0, 0, 255}, false},
        {{0, 0, 0, 0, 255, 0, 255, 200}, true},
        {{255, 0, 255, 50, 255, 0, 255, 49}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelCollision::hasOverlapPixel(c.pixels.data(), c.pixels.size() / 4), c.overlap)
            << int(c.pixels[0]) << "," << int(c.pixels[2]) << "," << int(c.pixels[3]);
    // Only the first pixelCount pixels are looked at.
    const std::uint8_t late[] = {0, 0, 0, 0, 255, 0, 255, 255};
    EXPECT_FALSE(PixelCollision::hasOverlapPixel(late, 1));
}

TEST_F(PixelTest, ReadBufferGrowsAndNeverShrinks) {
    PixelCollision::PixelReaderNode* reader = PixelCollision::PixelReaderNode::create(Vec2(0, 0));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getBufferBytes(), 4u);
    struct Step {
        stage::Size size;
        std::size_t bytes;
    };
    // Four bytes a pixel: 10 × 10 needs 400, and 20 × 2 would need only 160, so the buffer stays
    // at 400. Only 30 × 30 outgrows it, at 3600. The reported read size still follows each
    // request, fractions included.
    const Step steps[] = {{{10, 10}, 400},     {{1, 1}, 400},    {{5, 5}, 400}, {{20, 2}, 400},
                          {{2.5f, 2.5f}, 400}, {{30, 30}, 3600}, {{1, 1}, 3600}};
    for (const Step& s : steps) {
        reader->setReadSize(s.size);
        EXPECT_EQ(reader->getReadSize(), s.size);
        EXPECT_EQ(reader->getBufferBytes(), s.bytes) << s.size.width << "x" << s.size.height;
    }
}

// ---- random points on a sprite ----

TEST_F(PixelTest, RandomPointLandsOnDrawnPixels) {
    // Drawn on its right half only.
    Sprite* sprite = place(spriteOf(20, 20, [](int x, int) { return x >= 10 ? kRed : kClear; }), Vec2(40, 60));
    // A fixed seed makes the 25 points the same on each run.
    srand48(5);
    for (int i = 0; i < 25; ++i) {
        const Vec2 p = layer->randomPoint(sprite);
        // The drawn half begins ten pixels into the sprite, at 40 + 10.
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 40 + 20 - 3);
        EXPECT_GE(p.y, 60 - 2);
        EXPECT_LE(p.y, 60 + 20 - 3);
        EXPECT_TRUE(pixels->collidesWithPoint(sprite, p)) << p.x << "," << p.y;
    }
}

TEST_F(PixelTest, RandomPointGivesUpOnAnEmptySpriteWithItsCentre) {
    Sprite* sprite = place(solid(20, 10, kClear), Vec2(40, 60));
    srand48(5);
    // The centre of a 20 × 10 sprite at (40, 60) is (40 + 10, 60 + 5).
    EXPECT_EQ(layer->randomPoint(sprite), Vec2(50, 65));
    EXPECT_TRUE(world->logged("randomPoint"));
    // Each try draws two numbers; the bound stops after kRandomPointTries.
    srand48(5);
    for (int i = 0; i < 2 * Animations::kRandomPointTries; ++i) lrand48();
    // The number that follows if exactly that many were drawn. After reseeding and one call, the
    // generator must yield it next; one try more or less would shift the sequence.
    const long next = lrand48();
    srand48(5);
    layer->randomPoint(sprite);
    EXPECT_EQ(lrand48(), next);
}

TEST_F(PixelTest, SparklesOnASpriteStayOnItsDrawnPixels) {
    Sprite* sprite = place(spriteOf(20, 20, [](int x, int) { return x >= 10 ? kRed : kClear; }), Vec2(40, 60));
    stage::Node* sparkle = stage::Node::create();
    // The sparkle shares the sprite's parent, so its position can be passed to the point test
    // without conversion.
    parent->addChild(sparkle);
    srand48(9);
    layer->randomSparkleOnSprite(sparkle, sprite);
    // The first check comes before any step, so the sparkle must already sit on a drawn pixel when
    // the call returns.
    for (int hop = 0; hop < 6; ++hop) {
        EXPECT_TRUE(pixels->collidesWithPoint(sprite, sparkle->getPosition()));
        world->step(18);
    }
    // Once the sprite is gone the sparkle stops hopping.
    sprite->removeFromParent();
    world->step(18);
    // Taken after 18 further steps, which give a hop already under way time to end; the next 40
    // must then change nothing.
    const Vec2 last = sparkle->getPosition();
    world->step(40);
    EXPECT_EQ(sparkle->getPosition(), last);
}

}  // namespace
