// The software renderer: quad geometry, colour, blending, masks, ordering,
// groups into render textures, read-back, programs and node drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/program.h"
#include "stage/render/render_texture.h"
#include "stage/render/renderer.h"
#include "stage/render/texture.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/ui/progress_bar.h"

using namespace stage;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A texture whose texel (x, y) (rows top first) is f(x, y), premultiplied as given.
RefPtr<Texture2D> makeTexture(int w, int h, const std::function<Color4B(int, int)>& f) {
    // Four bytes per texel, rows packed without padding: in a texture 8 wide, texel (3, 2) starts
    // at byte (2 * 8 + 3) * 4 = 76.
    Bytes rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = f(x, y);
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::move(rgba), true));
}

RefPtr<Texture2D> solidTexture(int w, int h, Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Quadrants (rows top first): red top left, green top right, blue bottom left, white bottom right.
RefPtr<Texture2D> quadrantTexture() {
    return makeTexture(8, 8, [](int x, int y) {
        if (y < 4) return x < 4 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
        return x < 4 ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 255, 255};
    });
}

// The texture (whole) on the world rectangle r carried by t.
QuadDraw quad(Texture2D* tex, Rect r, const AffineTransform& t = AffineTransform::IDENTITY) {
    QuadDraw q;
    q.texture = tex;
    // With no texture the rectangle keeps its default; solidQuad() relies on this to describe a
    // plain colour fill.
    if (tex) q.textureRect = Rect(Vec2::ZERO, tex->getContentSize());
    // Corner order is bottom left, bottom right, top left, top right, with y pointing up. The
    // corners are transformed one by one, so a rotation or mirror moves the points while the order
    // still ties them to the same texture corners.
    q.corners[0] = t.apply(Vec2(r.getMinX(), r.getMinY()));
    q.corners[1] = t.apply(Vec2(r.getMaxX(), r.getMinY()));
    q.corners[2] = t.apply(Vec2(r.getMinX(), r.getMaxY()));
    q.corners[3] = t.apply(Vec2(r.getMaxX(), r.getMaxY()));
    return q;
}

// Without a texture the colour is the paint itself. It is given with straight alpha, and the
// renderer premultiplies it when it blends.
QuadDraw solidQuad(Rect r, Color4B c, float z = 0) {
    QuadDraw q = quad(nullptr, r);
    q.color = c;
    q.globalZ = z;
    return q;
}

RenderTarget target(int w, int h, Color4B fill = {}) {
    RenderTarget t;
    t.resize(w, h);
    // A transparent fill skips clear(), so callers rely on resize() leaving the new pixels at
    // zero.
    if (!(fill == Color4B{})) t.clear(fill);
    return t;
}

// The smallest pixel rectangle holding every pixel whose alpha is not zero.
struct Box {
    // x1 and y1 are exclusive, so width is x1 - x0 and an 8 pixel box at 5 ends at 13.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Box&) const = default;
};
// gtest picks this up to print a failed comparison, giving text such as [5,13)x[7,15).
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << "," << b.x1 << ")x[" << b.y0 << "," << b.y1 << ")";
}
Box coverage(const RenderTarget& t) {
    // Starts inside out, with the minimum at the far edge and the maximum at 0, so the first
    // covered pixel sets both. If nothing is covered it stays {width, height, 0, 0}, which differs
    // from a default Box.
    Box b{t.width, t.height, 0, 0};
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.pixel(x, y).a) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
            }
    return b;
}
// Complements coverage(): a box says nothing about holes, but a count equal to the box's area
// shows that it is completely filled.
long coveredCount(const RenderTarget& t) {
    long n = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) n += t.pixel(x, y).a != 0;
    return n;
}

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 1) {
    // The bytes are promoted to int before the subtraction, so a result that is too dark gives a
    // negative difference and does not wrap round.
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a) << ") want ("
                   << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a) << ")";
    return ::testing::AssertionSuccess();
}

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class RenderTest : public ::testing::Test {
protected:
    // Runs before the renderer member is destroyed, and releases the pooled objects that the test
    // body created so they don't pile up into the next test.
    void TearDown() override { AutoreleasePool::drain(); }
    Renderer renderer;
};

// --- geometry ---

struct PlacementCase {
    const char* name;
    AffineTransform transform;  // applied to the 8 × 8 quad at the origin
    Box covered;
    // Colour at the centre of the covered quadrant that shows the texture's top-left (red) one.
    Vec2 redAt;
};

// The red quadrant is the texture's top left, which lies at the high y end of the quad. Under
// translation (5, 7) it covers x 5 to 9 and y 11 to 15, so its centre is (7, 13). Checking that
// one colour tells a rotation or mirror apart from a plain move, which the covered box alone could
// not do.
TEST_F(RenderTest, QuadTransformsLandOnTheExpectedPixels) {
    const auto tex = quadrantTexture();
    const PlacementCase cases[] = {
        {"translation", AffineTransform::translation(5, 7), {5, 7, 13, 15}, {7, 13}},
        {"scale 2", AffineTransform::translation(4, 2) * AffineTransform::scale(2, 2), {4, 2, 20, 18}, {8, 14}},
        {"scale x only", AffineTransform::translation(1, 1) * AffineTransform::scale(3, 1), {1, 1, 25, 9}, {7, 7}},
        // 90° clockwise about the origin: (x, y) → (y, −x); the top-left quadrant goes to the top right.
        {"rotation 90",
         AffineTransform::translation(10, 20) * AffineTransform::rotationClockwise(90),
         {10, 12, 18, 20},
         {16, 18}},
        {"rotation 180",
         AffineTransform::translation(20, 20) * AffineTransform::rotationClockwise(180),
         {12, 12, 20, 20},
         {18, 14}},
        {"mirror x", AffineTransform::translation(16, 0) * AffineTransform::scale(-1, 1), {8, 0, 16, 8}, {14, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTarget t = target(32, 32);
        renderer.addQuad(quad(tex.get(), Rect(0, 0, 8, 8), c.transform));
        // Rendering also empties the queue, so the next case starts with its own quad alone.
        renderer.render(&t);
        EXPECT_EQ(coverage(t), c.covered);
        const Box& b = c.covered;
        // For "scale x only" the box is 24 by 8, so 192 pixels must be covered; a gap along the
        // seam between a quad's triangles would lower the count.
        EXPECT_EQ(coveredCount(t), long(b.x1 - b.x0) * (b.y1 - b.y0));
        EXPECT_TRUE(near(t.pixel(int(c.redAt.x), int(c.redAt.y)), kRed));
    }
}

TEST_F(RenderTest, ArbitraryRotationCoversTheRotatedArea) {
    // A 40 × 40 square turned 30° about its centre covers its area, within its edges.
    RenderTarget t = target(100, 100);
    // Read from right to left: the square's centre moves to the origin, the square turns there,
    // and then it goes to (50, 50). In another order it would swing round a corner or the target's
    // origin.
    const AffineTransform m = AffineTransform::translation(50, 50) * AffineTransform::rotationClockwise(30) *
                              AffineTransform::translation(-20, -20);
    renderer.addQuad(quad(solidTexture(4, 4, kWhite).get(), Rect(0, 0, 40, 40), m));
    renderer.render(&t);
    // The area is 40 * 40 = 1600. The allowance of 60 covers the pixels along the 160 units of
    // slanted edge, where the count depends on how centres fall.
    EXPECT_NEAR(double(coveredCount(t)), 1600.0, 60.0);
    EXPECT_EQ(t.pixel(50, 50), kWhite);
    const AffineTransform inverse = m.inverted();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Takes the pixel's centre back into the unrotated square, where inside and outside
            // are plain range checks. Centres within half a unit of an edge count as neither, so
            // the test does not pin down the exact edge rule.
            const Vec2 p = inverse.apply(Vec2(x + 0.5f, y + 0.5f));
            const bool inside = p.x > 0.5f && p.x < 39.5f && p.y > 0.5f && p.y < 39.5f;
            const bool outside = p.x < -0.5f || p.x > 40.5f || p.y < -0.5f || p.y > 40.5f;
            if (inside) {
                EXPECT_EQ(t.pixel(x, y).a, 255) << x << "," << y;
            } else if (outside) {
                EXPECT_EQ(t.pixel(x, y).a, 0) << x << "," << y;
            }
        }
}

TEST_F(RenderTest, ScreenOfAnotherShapeShowsTheWholeDesignWindow) {
    // Two landscape shapes against the portrait 640 by 960 design, and one with odd sides, where
    // the middle of the window falls between two pixels.
    for (const Size screen : {Size(300, 200), Size(1024, 768), Size(641, 961)}) {
        SCOPED_TRACE(screen.width);
        RenderTarget t = target(int(screen.width), int(screen.height));
        // The two axes are scaled independently, so the design window is stretched to the screen
        // without borders. On 300 by 200, design point (320, 480) lands at (150, 100).
        t.scaleX = screen.width / 640;
        t.scaleY = screen.height / 960;
        renderer.addQuad(solidQuad(Rect(0, 0, 640, 960), kBlue));
        renderer.addQuad(solidQuad(Rect(320, 480, 320, 480), kRed));
        renderer.render(&t);
        EXPECT_EQ(coveredCount(t), long(t.width) * t.height);
        // The upper right quarter of the design window is the upper right quarter of the screen.
        const int halfW = int(std::lround(screen.width / 2)), halfH = int(std::lround(screen.height / 2));
        long red = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) red += t.pixel(x, y) == kRed;
        // Rounding may move the seam by one column and one row, hence the tolerance of width plus
        // height. On 300 by 200 that means 150 * 100 = 15000 red pixels, give or take 500.
        EXPECT_NEAR(double(red), double(t.width - halfW) * (t.height - halfH), double(t.width + t.height));
        EXPECT_EQ(t.pixel(t.width - 1, t.height - 1), kRed);
        EXPECT_EQ(t.pixel(0, 0), kBlue);
        // Two pixels short of the seam, so that a rounded half does not decide the result. At
        // width 641 the half rounds to 321 and the probe is column 319.
        EXPECT_EQ(t.pixel(halfW - 2, t.height - 1), kBlue);
        EXPECT_EQ(t.pixel(t.width - 1, halfH - 2), kBlue);
    }
}

// --- colour and blending ---

TEST_F(RenderTest, TintAndOpacityMultiplyThePremultipliedTexel) {
    // texel is premultiplied, while tint is straight with the opacity in its alpha; dst is what
    // the target holds beforehand.
    struct Case {
        Color4B texel, tint, dst;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {{200, 100, 50, 255}, {255, 128, 0, 255}, {0, 0, 0, 255}},
        {{200, 100, 50, 255}, {255, 255, 255, 128}, {0, 0, 0, 255}},
        {{200, 100, 50, 255}, {100, 200, 255, 64}, {40, 80, 120, 255}},
        {{100, 50, 25, 128}, {255, 255, 255, 255}, {0, 0, 200, 255}},  // premultiplied half alpha
        {{100, 50, 25, 128}, {255, 0, 255, 200}, {90, 90, 90, 180}},
        {{200, 100, 50, 255}, {255, 255, 255, 0}, {10, 20, 30, 255}},  // opacity 0 leaves the target
    };
    for (const auto& c : cases) {
        RenderTarget t = target(4, 4, c.dst);
        QuadDraw q = quad(solidTexture(2, 2, c.texel).get(), Rect(0, 0, 4, 4));
        q.color = c.tint;
        renderer.addQuad(q);
        renderer.render(&t);
        // straight tint × premultiplied texel, then source over.
        const double op = c.tint.a / 255.0;
        const double s[4] = {c.texel.r * c.tint.r / 255.0 * op, c.texel.g * c.tint.g / 255.0 * op,
                             c.texel.b * c.tint.b / 255.0 * op, c.texel.a * op};
        const double d[4] = {double(c.dst.r), double(c.dst.g), double(c.dst.b), double(c.dst.a)};
        std::uint8_t want[4];
        for (int i = 0; i < 4; ++i) want[i] = std::uint8_t(std::lround(s[i] + d[i] * (1 - s[3] / 255)));
        // The expected value is rounded once, at the end. The tolerance of 2 leaves room for a
        // renderer that rounds at several steps.
        EXPECT_TRUE(near(t.pixel(1, 1), {want[0], want[1], want[2], want[3]}, 2))
            << "tint " << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b) << "," << int(c.tint.a);
    }
}

TEST_F(RenderTest, SolidQuadsArePremultipliedBeforeBlending) {
    RenderTarget t = target(4, 4, {0, 0, 100, 255});
    // Red becomes 255 * 128 / 255 = 128 before blending, and the blue beneath keeps 127/255 of
    // 100, about 50. Without the premultiplication red would come out at 255.
    renderer.addQuad(solidQuad(Rect(0, 0, 4, 4), {255, 0, 0, 128}));
    renderer.render(&t);
    EXPECT_TRUE(near(t.pixel(2, 2), {128, 0, 50, 255}));
}

TEST_F(RenderTest, AdditiveBlendingAddsColoursAndSaturates) {
    RenderTarget t = target(8, 4, {0, 0, 0, 255});
    QuadDraw a = quad(solidTexture(2, 2, {100, 0, 0, 255}).get(), Rect(0, 0, 6, 4));
    a.blend = BlendFunc::ADDITIVE;
    // Covers columns 2 to 7, while the first quad covers 0 to 5. Columns 2 to 5 therefore show the
    // sum, and the outer ones show a single source.
    QuadDraw b = quad(solidTexture(2, 2, {200, 60, 0, 255}).get(), Rect(2, 0, 6, 4));
    b.blend = BlendFunc::ADDITIVE;
    // Confined to column 0. Its 128 is scaled by its alpha to 128 * 128 / 255, about 64, which
    // lifts the red there from 100 to 164 and leaves 64 in green and blue.
    QuadDraw half = quad(solidTexture(2, 2, {128, 128, 128, 128}).get(), Rect(0, 0, 1, 4));
    half.blend = BlendFunc::ADDITIVE;  // source alpha scales the (premultiplied) source again
    for (const auto& q : {a, b, half}) renderer.addQuad(q);
    renderer.render(&t);
    EXPECT_TRUE(near(t.pixel(1, 1), {100, 0, 0, 255}));
    EXPECT_TRUE(near(t.pixel(3, 1), {255, 60, 0, 255}));  // 100 + 200 saturates
    EXPECT_TRUE(near(t.pixel(7, 1), {200, 60, 0, 255}));
    EXPECT_TRUE(near(t.pixel(0, 1), {164, 64, 64, 255}));
}

TEST_F(RenderTest, GeneralBlendFactors) {
    struct Case {
        // The first factor scales the source and the second scales what is already in the target.
        BlendFunc blend;
        Color4B want;
    };
    // source (100, 50, 0, 128) premultiplied onto (40, 80, 200, 160)
    const Case cases[] = {
        {{BlendFactor::ONE, BlendFactor::ZERO}, {100, 50, 0, 128}},
        {{BlendFactor::ZERO, BlendFactor::ONE}, {40, 80, 200, 160}},
        {{BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_DST_ALPHA}, {78, 61, 75, 140}},
        {{BlendFactor::ONE_MINUS_DST_ALPHA, BlendFactor::SRC_ALPHA}, {57, 59, 100, 128}},
    };
    // For the DST_ALPHA pair the factors are 160/255, about 0.627, and 0.373: red is 100 * 0.627 +
    // 40 * 0.373 = 77.6, so 78. Alpha goes through the same formula, 128 * 0.627 + 160 * 0.373 =
    // 140. The target's alpha is deliberately neither 0 nor 255, so a factor and its complement
    // give different results.
    for (const auto& c : cases) {
        RenderTarget t = target(2, 2, {40, 80, 200, 160});
        QuadDraw q = quad(solidTexture(2, 2, {100, 50, 0, 128}).get(), Rect(0, 0, 2, 2));
        q.blend = c.blend;
        renderer.addQuad(q);
        renderer.render(&t);
        EXPECT_TRUE(near(t.pixel(0, 0), c.want));
    }
}

TEST_F(RenderTest, ColourMaskIsReadWhenTheQueueRuns) {
    RenderTarget t = target(4, 2, {10, 20, 30, 40});
    renderer.addQuad(solidQuad(Rect(0, 0, 2, 2), kWhite));
    CustomCommand unmask;
    // Takes effect between the two quads, because commands run at their place in the queue. If the
    // mask were captured when a quad is added, the first quad would write all its channels.
    unmask.func = [this] { renderer.setColorMask(true, true, true, true); };
    renderer.addCommand(&unmask);
    renderer.addQuad(solidQuad(Rect(2, 0, 2, 2), kWhite));
    // Set after queuing, before running: the first quad writes red and alpha only.
    renderer.setColorMask(true, false, false, true);
    renderer.render(&t);
    // Green 20 and blue 30 are left over from the target's fill, since the mask kept those
    // channels closed for the first quad.
    EXPECT_EQ(t.pixel(0, 0), (Color4B{255, 20, 30, 255}));
    EXPECT_EQ(t.pixel(3, 0), kWhite);
    bool mask[4];
    // All four channels are open after the run, so drawing that follows is not masked by the
    // setting made before it.
    renderer.getColorMask(mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

// --- order ---

TEST_F(RenderTest, GlobalZOrdersTheQueueStably) {
    RenderTarget t = target(3, 1);
    // Queue order red, green, blue; z lifts red above everything, green and blue keep their order.
    renderer.addQuad(solidQuad(Rect(0, 0, 3, 1), kRed, 1));
    renderer.addQuad(solidQuad(Rect(0, 0, 2, 1), kGreen, 0));
    renderer.addQuad(solidQuad(Rect(1, 0, 2, 1), kBlue, 0));
    // Added last but drawn first because of z -5, so red still covers it in column 2.
    renderer.addQuad(solidQuad(Rect(2, 0, 1, 1), kWhite, -5));
    renderer.render(&t);
    EXPECT_EQ(t.pixel(0, 0), kRed);
    EXPECT_EQ(t.pixel(1, 0), kRed);
    EXPECT_EQ(t.pixel(2, 0), kRed);

    // Without the red quad the tie between equal z values becomes visible: both quads cover column
    // 1, and blue wins there because it was added later. A sort that is not stable could swap
    // them.
    renderer.addQuad(solidQuad(Rect(0, 0, 2, 1), kGreen, 0));
    renderer.addQuad(solidQuad(Rect(1, 0, 2, 1), kBlue, 0));
    renderer.render(&t);
    EXPECT_EQ(t.pixel(0, 0), kGreen);
    EXPECT_EQ(t.pixel(1, 0), kBlue);
    // Running the queue consumes it; otherwise the first batch would have been drawn again in the
    // second run.
    EXPECT_EQ(renderer.queuedCount(), 0u);
}

TEST_F(RenderTest, UniformSetByACommandAppliesToTheNextQuadOnly) {
    // The "routine" comment selects what the program does. Other tests here pass that line with no
    // main() at all.
    Program* solid = Program::createWithFragmentSource("// routine: solid_colour\nvoid main() {}\n");
    ASSERT_NE(solid, nullptr);
    RefPtr<ProgramState> state(ProgramState::create(solid));
    const auto tex = solidTexture(2, 2, kWhite);
    RenderTarget t = target(4, 1);
    CustomCommand first, second;
    // Both quads share one ProgramState, so the uniforms have to be read when a quad is drawn.
    // Read at queuing time, or once after all commands have run, the two quads would get the same
    // colour.
    first.func = [&] {
        state->setUniformInt("u_color_red", 255);
        state->setUniformInt("u_color_blue", 0);
    };
    second.func = [&] {
        state->setUniformInt("u_color_red", 0);
        state->setUniformInt("u_color_blue", 255);
    };
    QuadDraw a = quad(tex.get(), Rect(0, 0, 3, 1));
    QuadDraw b = quad(tex.get(), Rect(1, 0, 3, 1));
    // Additive blending keeps both contributions visible where the quads overlap in columns 1 and
    // 2. Green is never set and comes out as 0.
    a.programState = b.programState = state;
    a.blend = b.blend = BlendFunc::ADDITIVE;
    renderer.addCommand(&first);
    renderer.addQuad(a);
    renderer.addCommand(&second);
    renderer.addQuad(b);
    renderer.render(&t);
    EXPECT_EQ(t.pixel(0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(t.pixel(1, 0), (Color4B{255, 0, 255, 255}));  // both: red and blue add up
    EXPECT_EQ(t.pixel(3, 0), (Color4B{0, 0, 255, 255}));
}

// The program's colour is straight; under the additive blend the hit test
// uses, the red and blue bytes left on clear black follow the texel's alpha.
TEST_F(RenderTest, SolidColourProgramPaintsTexelAlpha) {
    Program* solid = Program::createWithFragmentSource("// routine: solid_colour\n");
    RefPtr<ProgramState> state(ProgramState::create(solid));
    state->setUniformInt("u_color_red", 255);
    state->setUniformInt("u_color_blue", 128);
    // Any colour, alpha by column.
    const std::uint8_t alphas[4] = {0, 50, 200, 255};
    // The texel's own colours are nonzero and differ from the uniforms, so a routine that let them
    // through would be noticed.
    const auto tex = makeTexture(4, 1, [&](int x, int) {
        const std::uint8_t a = alphas[x];
        return Color4B{std::uint8_t(a / 3), a, std::uint8_t(a / 2), a};
    });
    RenderTarget t = target(4, 1);
    QuadDraw q = quad(tex.get(), Rect(0, 0, 4, 1));
    q.programState = state;
    q.color = {0, 0, 0, 100};  // the routine ignores tint and opacity
    q.blend = BlendFunc::ADDITIVE;
    renderer.addQuad(q);
    renderer.render(&t);
    for (int x = 0; x < 4; ++x) {
        const int a = alphas[x];
        // The additive blend multiplies the source by its own alpha, so alpha itself comes out
        // squared. For alpha 200: red is 255 * 200 / 255 = 200, blue is 128 * 200 / 255, about
        // 100, and alpha is 200 * 200 / 255, about 157.
        const auto alphaSquared = std::uint8_t(std::lround(a * a / 255.0));
        EXPECT_TRUE(near(t.pixel(x, 0), {std::uint8_t(a), 0, std::uint8_t(std::lround(a * 128 / 255.0)), alphaSquared}))
            << "column " << x;
    }
}

TEST_F(RenderTest, BlurAveragesNeighbouringTexels) {
    Program* blur = Program::createWithFragmentSource("// routine: blur\n");
    RefPtr<ProgramState> state(ProgramState::create(blur));
    // One white column on transparent black, drawn texel for pixel.
    const auto tex = makeTexture(9, 5, [](int x, int) { return x == 4 ? kWhite : Color4B{}; });
    // Matches the texture's size, so that a blur radius of 1 means one texel.
    state->setUniformVec2("resolution", Vec2(9, 5));
    state->setUniformFloat("sampleNum", 3);
    RenderTarget t = target(9, 5);
    QuadDraw q = quad(tex.get(), Rect(0, 0, 9, 5));
    q.programState = state;
    // Replaces the target instead of blending, because the target is not cleared between the two
    // runs and the white column of the first would otherwise show through the second.
    q.blend = {BlendFactor::ONE, BlendFactor::ZERO};

    // The quad refers to this state, so changing the uniform and queuing the same quad again is
    // enough. Radius 0 puts the samples on the same texel, and the column must come out unchanged.
    state->setUniformFloat("blurRadius", 0);
    renderer.addQuad(q);
    renderer.render(&t);
    EXPECT_EQ(t.pixel(4, 2), kWhite);
    EXPECT_EQ(t.pixel(3, 2), Color4B{});

    // Radius 1 with 3 samples: offsets −1, 0, 1 texel — a third of the column in each neighbour.
    state->setUniformFloat("blurRadius", 1);
    renderer.addQuad(q);
    renderer.render(&t);
    // Columns 3, 4 and 5 have the white column among their three samples, so they get 255 / 3 = 85
    // in colour and alpha alike. Column 2 samples 1, 2 and 3 and stays empty.
    for (int x : {3, 4, 5}) EXPECT_TRUE(near(t.pixel(x, 2), {85, 85, 85, 85})) << x;
    EXPECT_EQ(t.pixel(2, 2), Color4B{});
    EXPECT_EQ(t.pixel(6, 2), Color4B{});
}

// --- groups, read-back, deferred work ---

TEST_F(RenderTest, GroupsDrawIntoTheirTargetAtTheirPlace) {
    RenderTarget screen = target(4, 4);
    // Filled with green so that the group's clear can be told from a target that was empty from
    // the start.
    RenderTarget offscreen = target(4, 4, kGreen);
    renderer.addQuad(solidQuad(Rect(0, 0, 4, 4), kRed));
    renderer.pushGroup(&offscreen, true, Color4B{});
    renderer.addQuad(solidQuad(Rect(0, 0, 1, 1), kBlue));
    std::vector<std::string> seen;
    CustomCommand insideGroup, afterGroup;
    // Notes which target is bound while the command runs. At queuing time nothing is bound yet, so
    // the check has to sit inside the function.
    insideGroup.func = [&] { seen.push_back(renderer.getBoundTarget() == &offscreen ? "offscreen" : "other"); };
    afterGroup.func = [&] { seen.push_back(renderer.getBoundTarget() == &screen ? "screen" : "other"); };
    renderer.addCommand(&insideGroup);
    renderer.popGroup();
    renderer.addCommand(&afterGroup);
    // Two quads and two commands make four, and the group adds one more.
    EXPECT_EQ(renderer.queuedCount(), 5u);
    renderer.render(&screen);
    EXPECT_EQ(seen, (std::vector<std::string>{"offscreen", "screen"}));
    // The blue quad has the same coordinates, so a group that leaked onto the screen would turn
    // this pixel blue.
    EXPECT_EQ(screen.pixel(0, 0), kRed);
    EXPECT_EQ(offscreen.pixel(0, 0), kBlue);
    EXPECT_EQ(offscreen.pixel(1, 1), Color4B{});  // cleared
    EXPECT_EQ(renderer.getBoundTarget(), nullptr);
}

TEST_F(RenderTest, ReadPixelsSeesWhatWasDrawnBeforeItRowsBottomFirst) {
    RenderTarget offscreen = target(6, 4);
    // The buffers are prefilled with 0xAA so that bytes a read leaves untouched don't pass for the
    // zeros expected in empty or outside pixels.
    Bytes before(4 * 2 * 2, 0xAA), after(4 * 2 * 2, 0xAA), outside(4 * 3, 0xAA);
    CustomCommand readBefore, readAfter, readOutside;
    readBefore.func = [&] { renderer.readPixels(0, 0, 2, 2, before.data()); };
    readAfter.func = [&] { renderer.readPixels(0, 0, 2, 2, after.data()); };
    readOutside.func = [&] { renderer.readPixels(5, 3, 3, 1, outside.data()); };
    renderer.pushGroup(&offscreen, true, Color4B{0, 0, 0, 0});
    renderer.addQuad(solidQuad(Rect(0, 0, 6, 1), kRed));  // the bottom row
    renderer.addCommand(&readBefore);
    // Leaves column 0 alone: pixel (0, 0) stays red and (0, 1) stays clear, while (1, 0) and (1,
    // 1) turn blue. This is the difference between the two reads.
    renderer.addQuad(solidQuad(Rect(1, 0, 5, 4), kBlue));
    renderer.addCommand(&readAfter);
    renderer.addCommand(&readOutside);
    renderer.popGroup();
    // No screen target is needed, since everything queued lies within the group.
    renderer.render(nullptr);

    // Row 0 (bottom) is red, row 1 is clear.
    EXPECT_EQ(before, (Bytes{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(after, (Bytes{255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255}));
    // (5, 3) is inside; (6, 3) and (7, 3) are off the target.
    EXPECT_EQ(outside, (Bytes{0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Nothing bound between renders: reads are zero.
    Bytes none(4, 0xAA);
    // The call comes after the run, when no target is bound.
    renderer.readPixels(0, 0, 1, 1, none.data());
    EXPECT_EQ(none, Bytes(4, 0));
}

TEST_F(RenderTest, PartialReadsMatchTheResolvedPixels) {
    // Many overlapping quads of every kind; composing a few pixels must give
    // what rasterising the whole target gives.
    const auto tex = makeTexture(16, 16, [](int x, int y) {
        // Alpha runs from 15 to 255 across the columns. The colour channels below are derived from
        // it and never exceed it, which keeps the texels valid as premultiplied values.
        const std::uint8_t a = std::uint8_t(x * 16 + 15);
        return Color4B{std::uint8_t(a * y / 15), std::uint8_t(a / 2), a, a};
    });
    RefPtr<ProgramState> solid(ProgramState::create(Program::createWithFragmentSource("// routine: solid_colour")));
    solid->setUniformInt("u_color_red", 255);
    // Opens the group and leaves it open, so a caller can add reads that still see this target.
    // The caller has to call popGroup() itself before rendering.
    auto queueScene = [&](RenderTarget* into) {
        renderer.pushGroup(into, true, Color4B{5, 10, 20, 40});
        for (int i = 0; i < 12; ++i) {
            // Fractional offsets, uneven scales and angles in steps of 29 degrees make edges cross
            // pixels at many positions, where a partial and a full rasterisation would be most
            // likely to disagree.
            const AffineTransform m = AffineTransform::translation(20 + i * 3.3f, 15 + i * 2.1f) *
                                      AffineTransform::rotationClockwise(i * 29.0f) *
                                      AffineTransform::scale(1 + i * 0.2f, 1.5f - i * 0.05f);
            // Quads 3, 7 and 11 are plain colour fills. Additive blending falls on 1, 4, 7 and 10,
            // so quad 7 combines the two, and quad 5 alone uses the program.
            QuadDraw q = quad(i % 4 == 3 ? nullptr : tex.get(), Rect(-8, -8, 16, 16), m);
            q.color = {std::uint8_t(255 - i * 10), 200, std::uint8_t(i * 20), std::uint8_t(120 + i * 10)};
            if (i % 3 == 1) q.blend = BlendFunc::ADDITIVE;
            if (i == 5) q.programState = solid;
            renderer.addQuad(q);
        }
    };
    RenderTarget whole = target(64, 48);
    queueScene(&whole);
    renderer.popGroup();
    renderer.render(nullptr);
    // Produces the reference image by drawing the whole target at once.
    whole.resolve();

    RenderTarget partial = target(64, 48);
    // Two single pixels, an inner block, a block past the right and top edges (60 + 10 > 64 and 40
    // + 10 > 48), and one starting 3 pixels left of the target.
    const int rects[][4] = {{0, 0, 1, 1}, {30, 20, 1, 1}, {25, 18, 9, 7}, {60, 40, 10, 10}, {-3, 10, 12, 2}};
    std::vector<Bytes> reads;
    // Sized before any address is taken: the queue is given pointers to the elements, and a
    // growing vector would move them.
    std::vector<CustomCommand> commands(std::size(rects));
    queueScene(&partial);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The index is captured by value, because the loop variable no longer exists when the
        // command runs.
        commands[i].func = [&, i] {
            const int* r = rects[i];
            // The buffer is added while the command runs, so the order of reads is the order of
            // the queue and matches rects. A later growth of the vector does no harm, since no
            // pointer into it is kept after the read.
            reads.emplace_back(std::size_t(r[2]) * r[3] * 4);
            renderer.readPixels(r[0], r[1], r[2], r[3], reads.back().data());
        };
        renderer.addCommand(&commands[i]);
    }
    renderer.popGroup();
    renderer.render(nullptr);
    ASSERT_EQ(reads.size(), std::size(rects));
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const int* r = rects[i];
        for (int y = 0; y < r[3]; ++y)
            for (int x = 0; x < r[2]; ++x) {
                const std::uint8_t* p = &reads[i][(std::size_t(y) * r[2] + x) * 4];
                // For the rectangles that stick out this also calls pixel() with coordinates off
                // the target, and expects it to agree with the zeros that readPixels() gives
                // there.
                EXPECT_EQ((Color4B{p[0], p[1], p[2], p[3]}), whole.pixel(r[0] + x, r[1] + y))
                    << "read " << i << " at " << r[0] + x << "," << r[1] + y;
            }
    }
    EXPECT_EQ(partial.pixels == whole.pixels, false);  // still pending: nothing was resolved
    partial.resolve();
    // The buffers match completely, so composing a few pixels early neither lost nor repeated any
    // of the pending drawings.
    EXPECT_EQ(partial.pixels, whole.pixels);
}

TEST_F(RenderTest, ClearsForgetEarlierDrawings) {
    RenderTarget t = target(16, 16);
    auto drawAt = [&](Rect r, Color4B clearTo) {
        renderer.pushGroup(&t, true, clearTo);
        renderer.addQuad(solidQuad(r, kRed));
        renderer.popGroup();
        renderer.render(nullptr);
        // Resolving in every round turns the drawing into stored pixels, so the next clear has to
        // wipe real content as well as forget queued work.
        t.resolve();
    };
    drawAt(Rect(0, 0, 4, 4), Color4B{});
    drawAt(Rect(10, 10, 4, 4), Color4B{});
    EXPECT_EQ(t.pixel(1, 1), Color4B{});
    EXPECT_EQ(t.pixel(11, 11), kRed);
    // A clear to an opaque colour has to reach pixels that no quad touches, such as (15, 0), and
    // also the red left at (11, 11).
    drawAt(Rect(0, 0, 1, 1), kGreen);
    EXPECT_EQ(t.pixel(11, 11), kGreen);
    EXPECT_EQ(t.pixel(15, 0), kGreen);
    EXPECT_EQ(t.pixel(0, 0), kRed);
    // Clears the target directly, without a group or a run of the queue.
    t.clear(kBlue);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.pixel(i, 15 - i), kBlue);
}

TEST_F(RenderTest, RenderCanRunFromACommand) {
    // A command that draws into a render texture and executes it at once
    // (the pixel test does this mid-frame) leaves the outer run intact.
    RenderTarget screen = target(2, 1);
    RenderTarget offscreen = target(2, 1);
    std::uint8_t read[4] = {};
    CustomCommand nested, reader;
    RenderTarget* boundAfter = nullptr;
    reader.func = [&] { renderer.readPixels(0, 0, 1, 1, read); };
    // Queues and runs new work while the outer run still has the blue quad waiting. The inner
    // render() must execute just what was added here; if it took the waiting quad along, with no
    // screen to draw on, the screen's second pixel would stay empty.
    nested.func = [&] {
        renderer.pushGroup(&offscreen, true, Color4B{});
        renderer.addQuad(solidQuad(Rect(0, 0, 1, 1), kGreen));
        renderer.addCommand(&reader);
        renderer.popGroup();
        renderer.render(nullptr);
        // Recorded after the inner run, which must bind the outer target again and not leave null
        // or the offscreen one.
        boundAfter = renderer.getBoundTarget();
    };
    renderer.addQuad(solidQuad(Rect(0, 0, 1, 1), kRed));
    renderer.addCommand(&nested);
    renderer.addQuad(solidQuad(Rect(1, 0, 1, 1), kBlue));
    renderer.render(&screen);
    EXPECT_EQ(boundAfter, &screen);
    EXPECT_EQ((Color4B{read[0], read[1], read[2], read[3]}), kGreen);
    EXPECT_EQ(screen.pixel(0, 0), kRed);
    EXPECT_EQ(screen.pixel(1, 0), kBlue);
    EXPECT_EQ(renderer.queuedCount(), 0u);
}

TEST_F(RenderTest, DegenerateAndOffTargetQuadsDrawNothing) {
    RenderTarget t = target(8, 8);
    // Zero height, so it has no area although it spans the target's width.
    QuadDraw flat = solidQuad(Rect(0, 0, 8, 0), kRed);
    QuadDraw away = solidQuad(Rect(100, 100, 8, 8), kRed);
    QuadDraw nan = solidQuad(Rect(0, 0, 8, 8), kRed);
    // One bad corner is enough to drop the whole quad. NaN fails ordinary comparisons, so a test
    // that merely asks whether a corner lies outside the target would let it through.
    nan.corners[1].x = std::nanf("");
    QuadDraw emptyRect = quad(solidTexture(2, 2, kRed).get(), Rect(0, 0, 8, 8));
    // The quad itself has a normal size here; it is the part of the texture to show that has no
    // width.
    emptyRect.textureRect = Rect(0, 0, 0, 2);
    for (const auto& q : {flat, away, nan, emptyRect}) renderer.addQuad(q);
    renderer.render(&t);
    // One count serves all four quads, since any of them drawing something would make it nonzero.
    EXPECT_EQ(coveredCount(t), 0);
}

// --- programs ---

TEST(ProgramTest, BuiltFromFilesThatNameTheirRoutine) {
    stage::testing::World world;
    // Has to come before the first createWithFiles(), because the paths in the cases are relative
    // to this root.
    FileUtils::getInstance()->setResourceRoot(std::string(VC_SOURCE_DIR) + "/assets/files/misc");
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* routine;  // null: no program
    };
    // The second case pairs a vertex file with an unrelated fragment file and gets the fragment's
    // routine. The last swaps the two kinds and gets no program, so the routine comes from the
    // fragment file alone, while the vertex file still has to exist.
    const Case cases[] = {
        {"shader/SolidColorShader.vsh", "shader/SolidColorShader.fsh", "solid_colour"},
        {"shader/SolidColorShader.vsh", "Shaders/Blur.fsh", "blur"},
        {"shader/Missing.vsh", "shader/SolidColorShader.fsh", nullptr},
        {"shader/SolidColorShader.vsh", "shader/Missing.fsh", nullptr},
        {"shader/SolidColorShader.fsh", "shader/SolidColorShader.vsh", nullptr},  // the vertex file names no routine
    };
    for (const auto& c : cases) {
        Program* p = Program::createWithFiles(c.vertex, c.fragment);
        if (!c.routine) {
            EXPECT_EQ(p, nullptr) << c.fragment;
            continue;
        }
        // Stops the test here on null, because the next line dereferences the program.
        ASSERT_NE(p, nullptr) << c.fragment;
        EXPECT_EQ(p->getRoutine(), c.routine);
    }
    // Naming a routine is not enough; it has to be one the renderer knows.
    EXPECT_EQ(Program::createWithFragmentSource("// routine: sparkle\n"), nullptr);
    Program* standard = ProgramCache::getInstance()->getProgram(ProgramCache::SHADER_POSITION_TEXTURE_COLOR);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->getRoutine(), "sprite");
}

// --- nodes ---

class NodeDrawTest : public ::testing::Test {
protected:
    // Declared first, so it is set up before the renderer and target and torn down after them.
    stage::testing::World world;
    Renderer renderer;
    RenderTarget t = target(64, 64);

    // Starts the visit with the values a root node inherits: no transform, full opacity and white.
    // visit() only queues quads, and the pixels appear in render(). The target is not cleared
    // here, so tests that draw more than once do it themselves.
    void drawNode(Node* n) {
        n->visit(&renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        renderer.render(&t);
    }
};

TEST_F(NodeDrawTest, SpriteAnchorScaleRotationAndFlip) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        float scale, rotation;
        bool flipX;
        Box covered;
        Vec2 redAt;
    };
    // The position is where the anchor goes. With anchor (1, 1) and scale 2 the 8 unit sprite is
    // 16 wide and ends at 40, so it covers 24 to 40. Rotation and flip about the centre leave the
    // box unchanged, so there the red probe, moved from x 17 to 23, is what tells them apart.
    const Case cases[] = {
        {"centre anchor", {20, 20}, {0.5f, 0.5f}, 1, 0, false, {16, 16, 24, 24}, {17, 23}},
        {"corner anchor", {20, 20}, {0, 0}, 1, 0, false, {20, 20, 28, 28}, {21, 27}},
        {"top-right anchor, scale 2", {40, 40}, {1, 1}, 2, 0, false, {24, 24, 40, 40}, {26, 38}},
        {"rotated 90 about its centre", {20, 20}, {0.5f, 0.5f}, 1, 90, false, {16, 16, 24, 24}, {23, 23}},
        {"flipped", {20, 20}, {0.5f, 0.5f}, 1, 0, true, {16, 16, 24, 24}, {23, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(quadrantTexture().get());
        s->setPosition(c.position);
        s->setAnchorPoint(c.anchor);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        // The target is shared by the cases, and pixels of an earlier sprite would widen the
        // covered box.
        t.clear(Color4B{});
        drawNode(s);
        EXPECT_EQ(coverage(t), c.covered);
        EXPECT_TRUE(near(t.pixel(int(c.redAt.x), int(c.redAt.y)), kRed));
    }
}

TEST_F(NodeDrawTest, SpriteCarriesOpacityColourAndGlobalZ) {
    Node* root = Node::create();
    Sprite* low = Sprite::createWithTexture(solidTexture(4, 4, kWhite).get());
    Sprite* high = Sprite::createWithTexture(solidTexture(4, 4, kWhite).get());
    // With zero anchors and default positions both sprites cover the same 4 by 4 pixels at the
    // origin, so the one drawn last decides the colour.
    low->setAnchorPoint({0, 0});
    high->setAnchorPoint({0, 0});
    low->setColor(Color3B{255, 0, 0});
    high->setColor(Color3B{0, 0, 255});
    // Local z draws `low` last, but the global z of `high` is higher.
    root->addChild(low, 5);
    root->addChild(high, 0);
    high->setGlobalZOrder(1);
    drawNode(root);
    EXPECT_EQ(t.pixel(1, 1), kBlue);

    // Opacity cascades from the parent.
    low->removeFromParent();
    root->setOpacity(128);
    // Needed for the alpha check: over the opaque pixels of the first drawing the alpha would stay
    // 255 and not show 128.
    t.clear(Color4B{});
    drawNode(root);
    EXPECT_TRUE(near(t.pixel(1, 1), {0, 0, 128, 128}));
}

// A sprite that shows nothing (an overlay faded out) costs no quad with the
// standard blends, and draws the same as before once it is seen again.
TEST_F(NodeDrawTest, AFullyTransparentSpriteQueuesNothingWithTheStandardBlends) {
    for (const BlendFunc& blend : {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ADDITIVE}) {
        Node* root = Node::create();
        Sprite* s = Sprite::createWithTexture(solidTexture(4, 4, kWhite).get());
        s->setBlendFunc(blend);
        root->addChild(s);
        // Set on the parent, so the sprite has to judge the opacity it inherits and not just its
        // own.
        root->setOpacity(0);
        // Calls visit() directly because drawNode() would also render and empty the queue before
        // it can be counted.
        root->visit(&renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        EXPECT_EQ(renderer.queuedCount(), 0u);
        root->setOpacity(255);
        root->visit(&renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        EXPECT_EQ(renderer.queuedCount(), 1u);
        // Empties the queue, so the count for the next blend starts from zero.
        renderer.render(&t);
    }
    // Another blend may write even at opacity 0, so its quad stays.
    Sprite* copy = Sprite::createWithTexture(solidTexture(4, 4, kWhite).get());
    // ONE and ZERO replace what lies beneath, so at opacity 0 this sprite would still overwrite
    // the target with transparent black. Leaving its quad out would change the picture.
    copy->setBlendFunc(BlendFunc{BlendFactor::ONE, BlendFactor::ZERO});
    copy->setOpacity(0);
    copy->visit(&renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    EXPECT_EQ(renderer.queuedCount(), 1u);
}

TEST_F(NodeDrawTest, LayerColorFillsTheWindow) {
    // Maps 640 by 960 units onto 64 by 64 pixels. The layer is created without a size, so full
    // coverage shows that it took the size of the whole window.
    t.scaleX = 64.0f / 640;
    t.scaleY = 64.0f / 960;
    LayerColor* layer = LayerColor::create({0, 255, 0, 255});
    drawNode(layer);
    EXPECT_EQ(coveredCount(t), 64 * 64);
    EXPECT_EQ(t.pixel(63, 63), kGreen);
}

TEST_F(NodeDrawTest, ProgressBarShowsThePartFromItsMidpoint) {
    // Texture columns: red, green, blue, white (two texels each).
    const auto tex = makeTexture(8, 2, [](int x, int) {
        const Color4B cols[4] = {kRed, kGreen, kBlue, kWhite};
        return cols[x / 2];
    });
    struct Case {
        Vec2 midpoint;
        float percentage;
        Box covered;
        Color4B left, right;
    };
    // At scale 4 the bar is 32 by 8 pixels and each colour takes 8 columns. Half of it is 16
    // columns: from midpoint 0 they are 0 to 16, from 1 they are 16 to 32, and from 0.5 they
    // spread both ways to 8 to 24. The end colours show that the texture is cut off and not
    // squeezed.
    const Case cases[] = {
        {{0, 0}, 50, {0, 0, 16, 8}, kRed, kGreen},
        {{1, 0}, 50, {16, 0, 32, 8}, kBlue, kWhite},
        {{0.5f, 0}, 50, {8, 0, 24, 8}, kGreen, kBlue},
        {{0, 0}, 100, {0, 0, 32, 8}, kRed, kWhite},
    };
    for (const auto& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(tex.get());
        ProgressBar* bar = ProgressBar::create(sprite);
        bar->setAnchorPoint({0, 0});
        bar->setScale(4);
        bar->setMidpoint(c.midpoint);
        // Lets the percentage act on the width alone, so the height stays at 8 pixels.
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(c.percentage);
        t.clear(Color4B{});
        drawNode(bar);
        EXPECT_EQ(coverage(t), c.covered) << c.midpoint.x;
        // The probes sit just inside the two ends of the covered part, well within one colour band
        // of 8 columns.
        EXPECT_TRUE(near(t.pixel(c.covered.x0 + 1, 4), c.left));
        EXPECT_TRUE(near(t.pixel(c.covered.x1 - 2, 4), c.right));
    }
    // No percentage is set on this bar, and a new bar shows nothing.
    ProgressBar* empty = ProgressBar::create(Sprite::createWithTexture(tex.get()));
    t.clear(Color4B{});
    drawNode(empty);
    EXPECT_EQ(coveredCount(t), 0);
}

TEST_F(NodeDrawTest, RenderTextureGroupsOnTheDirectorsRenderer) {
    RenderTexture* rt = RenderTexture::create(32, 16);
    ASSERT_NE(rt, nullptr);
    // RenderTexture queues its group on this renderer and not on the fixture's, so the sprite must
    // be visited with it and it must run the queue.
    Renderer* shared = Director::getInstance()->getRenderer();
    Sprite* s = Sprite::createWithTexture(solidTexture(4, 4, kRed).get());
    s->setPosition(2, 2);
    // The clear colour is given with straight alpha and stored premultiplied: blue 1 at alpha 0.5
    // becomes 128 in both the blue and the alpha byte.
    rt->beginWithClear(0, 0, 1, 0.5f);
    s->visit(shared, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    rt->end();
    shared->render(nullptr);
    RenderTarget& rtTarget = rt->getTarget();
    EXPECT_EQ(rtTarget.pixel(1, 1), kRed);
    EXPECT_TRUE(near(rtTarget.pixel(20, 10), {0, 0, 128, 128}));
    // Looks at the raw buffer: row 10 of width 32, column 20, and offset 3 for the alpha byte. It
    // comes after the pixel() calls, once the drawing has been turned into stored bytes.
    EXPECT_EQ(rtTarget.pixels[4 * (10 * 32 + 20) + 3], 128);  // resolved for direct reads
}

}  // namespace
