// Frames that redraw only what changed: every change of the scene, drawn that
// way, gives the pixels of a whole redraw, and redraws less than the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/action/actions.h"
#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/particles/particle_system.h"
#include "stage/render/program.h"
#include "stage/render/render_command.h"
#include "stage/render/renderer.h"
#include "stage/render/texture.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"

using namespace stage;

namespace {

// Draws one scene into two render targets, one that redraws only what changed and one that redraws
// everything, and compares their pixels byte for byte. SetUp builds the scene, makes it the
// running one and draws a first frame, so both targets start out filled and equal. A test then
// changes the scene, calls frame to draw and compare, and reads the redraw counters of the first
// target as differences from a copy taken earlier. Both targets must have the same size and be
// drawn from the same scene state. The striped textures make a shift of a few pixels visible.
RefPtr<Texture2D> stripes(int w, int h, Color4B a, Color4B b) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Gives a checkered pattern of cells 3 pixels wide and 5 high. Pixel (0, 0) has the
            // even sum 0 and takes b; pixel (4, 0) has 1 + 0 = 1 and takes a.
            const Color4B c = (x / 3 + y / 5) % 2 ? a : b;
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::move(rgba), true));
}

// A scene of overlapping sprites, half transparent ones, a rotated one, a
// coloured layer and a child that moves with its parent, drawn both ways into
// screens of an odd size (so design units fall between pixels).
class ChangedAreaTest : public ::testing::Test {
public:
    // The first comparison happens here and not in a constructor, so a fatal failure makes
    // googletest skip the test body.
    void SetUp() override {
        changes.resize(301, 452);
        whole.resize(301, 452);
        // Makes this target the reference: each of its frames is drawn in full.
        whole.redrawsChangesOnly = false;
        scene = Scene::create();
        warm = stripes(40, 30, {200, 80, 40, 255}, {90, 30, 10, 255});
        // Both colours are translucent, so the pixels of a sprite with this texture depend on what
        // was drawn under it. A wrong order, or blending twice over old pixels, changes the
        // result.
        cool = stripes(40, 30, {20, 60, 120, 160}, {0, 120, 90, 200});
        layer = LayerColor::create(Color4B{30, 40, 50, 255});
        layer->setContentSize(Size(500, 700));
        layer->setPosition(Vec2(70, 130));
        scene->addChild(layer);
        back = add(warm, Vec2(200, 300), 1);
        back->setScale(4);
        front = add(cool, Vec2(260, 340), 2);
        front->setScale(3);
        tilted = add(warm, Vec2(450, 700), 3);
        tilted->setRotation(30);
        tilted->setScale(2);
        child = Sprite::createWithTexture(cool.get());
        child->setPosition(Vec2(30, 20));
        tilted->addChild(child);
        far = add(cool, Vec2(560, 80), 4);
        Director::getInstance()->runWithScene(scene);
        // Gets the first full drawing of both targets out of the way, so tests can count from
        // here.
        frame();
    }

    // The returned pointer does not own the sprite; the scene it was added to keeps it.
    Sprite* add(const RefPtr<Texture2D>& texture, Vec2 at, int z) {
        Sprite* s = Sprite::createWithTexture(texture.get());
        s->setPosition(at);
        scene->addChild(s, z);
        return s;
    }

    // Draws a frame both ways (a step of the engine first) and compares them.
    void frame(bool step = false) {
        if (step) world.step();
        // Nothing is stepped between the two draws, so both targets show the same moment, even
        // while actions or particles run.
        Director::getInstance()->drawScene(&changes);
        Director::getInstance()->drawScene(&whole);
        // The next line reads the pixel arrays directly, which is valid only when no draws are
        // still waiting to be carried out.
        ASSERT_FALSE(changes.hasPendingDraws() || whole.hasPendingDraws());
        // A fatal failure leaves only this method. Callers that loop therefore check
        // HasFatalFailure themselves.
        ASSERT_EQ(changes.pixels, whole.pixels) << "first difference at " << firstDifference();
    }

    // Turns the index of the first differing byte into a pixel position, four bytes to a pixel. At
    // width 301, byte 1208 is pixel 302, which is (1, 1).
    std::string firstDifference() const {
        for (std::size_t i = 0; i < changes.pixels.size(); ++i)
            if (changes.pixels[i] != whole.pixels[i]) {
                const std::size_t p = i / 4;
                return "(" + std::to_string(p % changes.width) + ", " + std::to_string(p / changes.width) + ")";
            }
        return "nowhere";
    }

    // Widened before multiplying, in line with the 64-bit pixel counts it is compared with. At 301
    // by 452 it gives 136052.
    std::uint64_t screenPixels() const { return std::uint64_t(changes.width) * changes.height; }

    // Declared first and so destroyed last, after the targets and textures.
    stage::testing::World world;
    RenderTarget changes, whole;
    RefPtr<Texture2D> warm, cool;
    Scene* scene = nullptr;
    LayerColor* layer = nullptr;
    Sprite *back = nullptr, *front = nullptr, *tilted = nullptr, *child = nullptr, *far = nullptr;
};

struct Change {
    const char* name;
    // Gets the fixture as an argument, so the entries need no captures.
    std::function<void(ChangedAreaTest&)> apply;
    int frames;  // stepped and compared after the change
};

TEST_F(ChangedAreaTest, EveryKindOfChangeRedrawsPartOfTheScreenAsAWholeRedrawWould) {
    // The cases run in order on one scene, and each starts from what the earlier ones left: the
    // sprite hidden by one entry is shown again by the next. Changing the order changes what the
    // later cases test.
    const Change changesTable[] = {
        {"moved", [](ChangedAreaTest& t) { t.front->setPosition(Vec2(275.3f, 331.8f)); }, 1},
        {"opacity", [](ChangedAreaTest& t) { t.front->setOpacity(90); }, 1},
        {"colour",
         [](ChangedAreaTest& t) {
             t.back->setColor(Color3B{255, 128, 0});
         },
         1},
        {"hidden", [](ChangedAreaTest& t) { t.front->setVisible(false); }, 1},
        {"shown again", [](ChangedAreaTest& t) { t.front->setVisible(true); }, 1},
        {"removed", [](ChangedAreaTest& t) { t.far->removeFromParent(); }, 1},
        {"added",
         [](ChangedAreaTest& t) {
             Sprite* s = Sprite::createWithTexture(t.cool.get());
             s->setPosition(Vec2(120, 820));
             t.scene->addChild(s, 5);
         },
         1},
        {"re-ordered", [](ChangedAreaTest& t) { t.back->setLocalZOrder(7); }, 1},
        {"re-textured", [](ChangedAreaTest& t) { t.back->setTexture(t.cool.get()); }, 1},
        {"texture rectangle", [](ChangedAreaTest& t) { t.front->setTextureRect(Rect(5, 4, 20, 12)); }, 1},
        {"flipped", [](ChangedAreaTest& t) { t.tilted->setFlippedX(true); }, 1},
        {"additive", [](ChangedAreaTest& t) { t.front->setBlendFunc(BlendFunc::ADDITIVE); }, 1},
        {"blurred",
         [](ChangedAreaTest& t) {
             RefPtr<ProgramState> blur(ProgramState::create(Program::createWithFragmentSource("// routine: blur\n")));
             // Matches the 40 by 30 size of the striped textures.
             blur->setUniformVec2("resolution", Vec2(40, 30));
             blur->setUniformFloat("blurRadius", 2);
             blur->setUniformFloat("sampleNum", 3);
             t.front->setProgramState(blur.get());
         },
         1},
        {"parent turned (the child follows)", [](ChangedAreaTest& t) { t.tilted->setRotation(41.5f); }, 1},
        {"parent faded (cascading)", [](ChangedAreaTest& t) { t.tilted->setOpacity(120); }, 1},
        {"layer resized", [](ChangedAreaTest& t) { t.layer->setContentSize(Size(480, 650)); }, 1},
        {"two changes far apart",
         [](ChangedAreaTest& t) {
             t.far->setPosition(Vec2(570, 90));
             t.child->setScale(1.5f);
         },
         1},
        {"an action moving a sprite",
         [](ChangedAreaTest& t) { t.front->runAction(MoveBy::create(0.2f, Vec2(40, -25))); }, 8},
        {"particles",
         [](ChangedAreaTest& t) {
             // Sends particles out over a full circle with varying colours, so the area to redraw
             // differs from frame to frame over the ten frames.
             auto config = std::make_shared<ParticleConfig>();
             config->emissionRate = 60;
             config->speed = 120;
             config->angleVariance = 180;
             config->startColorVariance = Color4F{0.3f, 0.3f, 0.3f, 0};
             ParticleSystem* p = ParticleSystem::createWithConfig(config);
             p->setPosition(Vec2(150, 700));
             t.scene->addChild(p, 6);
         },
         10},
    };
    for (const Change& c : changesTable) {
        SCOPED_TRACE(c.name);
        // A copy, while after below is a reference to the live counters. A reference here would
        // make every difference zero.
        const RedrawStats before = changes.redrawStats();
        c.apply(*this);
        // A case of one frame is drawn without a step, so only the change itself can alter the
        // picture. A case of several frames steps before each of them, the first included, to let
        // its action or particles run.
        for (int i = 0; i < c.frames; ++i) frame(i > 0 || c.frames > 1);
        if (HasFatalFailure()) return;
        const RedrawStats& after = changes.redrawStats();
        // The frame must not have fallen back to a whole redraw, which would give correct pixels
        // and hide the loss.
        EXPECT_EQ(after.whole, before.whole);
        EXPECT_GT(after.pixels, before.pixels);
        // The limit is three quarters of the screen for each frame: 102039 pixels for a single
        // frame, eight times that for the moving action.
        EXPECT_LT(after.pixels - before.pixels, screenPixels() * c.frames * 3 / 4);
    }
}

TEST_F(ChangedAreaTest, AFrameWithoutChangesRedrawsNothingAndAStillActionNothingEither) {
    const RedrawStats before = changes.redrawStats();
    frame(true);
    // A move by nothing runs, yet draws where it drew.
    front->runAction(MoveBy::create(0.2f, Vec2::ZERO));
    // These four frames and the one before the action make the five expected below, both as frames
    // drawn and as frames without a change.
    for (int i = 0; i < 4; ++i) frame(true);
    const RedrawStats& after = changes.redrawStats();
    EXPECT_EQ(after.frames - before.frames, 5u);
    EXPECT_EQ(after.unchanged - before.unchanged, 5u);
    EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(ChangedAreaTest, AMovedSpriteRedrawsWhereItWasAndWhereItIs) {
    const RedrawStats before = changes.redrawStats();
    const Rect was = far->getBoundingBox();
    // The sprite is 40 units wide and unscaled, so a shift of 100 leaves the old and new boxes
    // apart. That is why the bounds below count the area twice.
    far->setPosition(far->getPosition() + Vec2(-100, 0));
    frame();
    const Rect is = far->getBoundingBox();
    // Both boxes in pixels, each widened by at most a pixel on every side.
    const double sx = changes.scaleX, sy = changes.scaleY;
    // The 2 added to each side length is one pixel of widening at either end; the lower bound
    // takes off as much for edges that fall between pixels.
    const double most = (was.size.width * sx + 2) * (was.size.height * sy + 2) * 2;
    const double least = (was.size.width * sx - 2) * (was.size.height * sy - 2) * 2;
    const double redrawn = double(changes.redrawStats().pixels - before.pixels);
    EXPECT_LE(redrawn, most);
    EXPECT_GE(redrawn, least);
    // Checks the assumption behind the factor of two: overlapping boxes would cover less than the
    // sum of both.
    EXPECT_FALSE(was.intersectsRect(is));
}

TEST_F(ChangedAreaTest, WhatTouchedThePixelsOutsideTheFramesMakesTheNextFrameWhole) {
    const struct {
        const char* name;
        std::function<void(ChangedAreaTest&)> apply;
    } cases[] = {
        {"a draw between frames",
         [](ChangedAreaTest& t) {
             // As a host's overlay drawn over the screen after the frame.
             QuadDraw q;
             q.corners[0] = Vec2(0, 0), q.corners[1] = Vec2(640, 0), q.corners[2] = Vec2(0, 100);
             q.color = Color4B{255, 255, 0, 255};
             Renderer* r = Director::getInstance()->getRenderer();
             r->addQuad(q);
             // Draws straight into the target without going through drawScene, so the change is
             // not part of any frame.
             r->render(&t.changes);
             EXPECT_EQ(t.changes.pixel(10, 10), (Color4B{255, 255, 0, 255}));
         }},
        {"a clear between frames, read",
         [](ChangedAreaTest& t) {
             t.changes.clear(Color4B{0, 0, 255, 255});
             // Confirms that the clear reached the pixels before the next frame covers it.
             EXPECT_EQ(t.changes.pixel(0, 0), (Color4B{0, 0, 255, 255}));
         }},
        {"a new size",
         [](ChangedAreaTest& t) {
             // Both targets are resized, since frame compares their arrays as they are.
             t.changes.resize(200, 300);
             t.whole.resize(200, 300);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settles anything left by the previous case before the counters are copied, so the
        // differences belong to this case alone.
        frame();
        const RedrawStats before = changes.redrawStats();
        c.apply(*this);
        frame();
        // Exactly one whole redraw is allowed. The frame after it must count as unchanged, which
        // shows that the target trusts its pixels again.
        EXPECT_EQ(changes.redrawStats().whole, before.whole + 1);
        frame();
        EXPECT_EQ(changes.redrawStats().unchanged, before.unchanged + 1);
    }
}

// A command reading the screen in the middle of a frame reads what a whole
// redraw would show it. A small read composes just its pixels; a large one
// resolves the target there, and the frame is drawn whole.
TEST_F(ChangedAreaTest, AReadInsideAFrameSeesWhatAWholeRedrawWouldShowIt) {
    struct Reader : Node {
        CustomCommand command;
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<std::uint8_t> read;
        void draw(Renderer* renderer, const AffineTransform&, std::uint8_t, Color3B) override {
            // Queues the read instead of doing it here. The renderer runs the function when it
            // reaches the command, when draws below it are done and those above are not.
            command.init(getGlobalZOrder());
            command.func = [this] {
                // Sized for four bytes a pixel before the read, as readPixels writes through a
                // bare pointer.
                read.assign(std::size_t(w) * h * 4, 0);
                Director::getInstance()->getRenderer()->readPixels(x, y, w, h, read.data());
            };
            renderer->addCommand(&command);
        }
    };
    RefPtr<Reader> reader(new Reader);
    // Gives the reference from new to the autorelease pool; the RefPtr keeps its own, so the
    // reader lives through the whole test.
    reader->autorelease();
    // At order 3 the read comes after front, at 2, has been drawn and before far, at 4.
    scene->addChild(reader.get(), 3);
    const struct {
        const char* name;
        int x, y, w, h;
        // Whether the read is expected to force a whole redraw.
        bool whole;
    } reads[] = {
        {"a few pixels under the moved sprite", 120, 160, 6, 5, false},
        {"the whole screen", 0, 0, 301, 452, true},
    };
    float step = 0;
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        reader->x = r.x, reader->y = r.y, reader->w = r.w, reader->h = r.h;
        frame();
        // The offset grows with each case, to x = 257 and then 264, so front has moved in both and
        // the frame has something to redraw.
        front->setPosition(Vec2(250 + (step += 7), 350));
        const RedrawStats before = changes.redrawStats();
        Director::getInstance()->drawScene(&changes);
        // Copied, because drawing the other target runs the same command and overwrites the
        // buffer.
        const std::vector<std::uint8_t> seenByChanges = reader->read;
        Director::getInstance()->drawScene(&whole);
        EXPECT_EQ(seenByChanges, reader->read);
        ASSERT_FALSE(changes.hasPendingDraws() || whole.hasPendingDraws());
        EXPECT_EQ(changes.pixels, whole.pixels);
        EXPECT_EQ(changes.redrawStats().whole, before.whole + (r.whole ? 1 : 0));
    }
}

// More draws than a target keeps waiting at once, and changes too far apart to
// match every draw between them exactly: a frame still redraws just those.
TEST_F(ChangedAreaTest, AFrameOfManyDrawsStillRedrawsOnlyWhatChanged) {
    // Lays out 20 columns 30 units apart and 20 rows 45 units apart. Neighbours in a row overlap
    // by 10 units, as the sprites are 40 wide, so a change also touches the sprites beside it.
    std::vector<Sprite*> many;
    for (int i = 0; i < 400; ++i)
        many.push_back(add(i % 2 ? warm : cool, Vec2(float(i % 20) * 30, float(i / 20) * 45), 8));
    // Draws the 400 new sprites now, so that their arrival does not count in the difference
    // measured below.
    frame();
    const RedrawStats before = changes.redrawStats();
    // Sprites 37, 120 and 250 sit in rows 1, 6 and 12, so the three changed places lie well apart.
    // One box around all of them would exceed the limit of a tenth of the screen.
    many[37]->setOpacity(10);
    many[120]->removeFromParent();
    many[250]->setPosition(many[250]->getPosition() + Vec2(3, 3));
    frame();
    EXPECT_EQ(changes.redrawStats().whole, before.whole);
    EXPECT_LT(changes.redrawStats().pixels - before.pixels, screenPixels() / 10);
}

// While the sprite on top moves every frame, what lies under it stays: the
// pixels of the draws under it are kept and copied back, until one of those
// draws changes, goes or gets another under it.
TEST_F(ChangedAreaTest, TheDrawsUnderAMovingSpriteGiveThePixelsOfAWholeRedrawWhileTheyStayAndOnceTheyChange) {
    // Order 9 puts it above all the other sprites, so whatever changes below belongs to the draws
    // under it.
    Sprite* top = add(warm, Vec2(150, 400), 9);
    top->setScale(2.5f);
    const std::function<void()> underneath[] = {
        [this] {
            back->setColor(Color3B{120, 255, 60});
        },
        [this] { tilted->setRotation(12.5f); },
        [this] { front->removeFromParent(); },
        [this] {
            Sprite* s = Sprite::createWithTexture(cool.get());
            s->setPosition(Vec2(180, 420));
            scene->addChild(s, 0);
        },
        [this] { layer->setOpacity(200); },
    };
    float x = 150;
    for (const auto& change : underneath) {
        // Five frames in which only the top sprite moves give kept pixels time to come into use
        // before something under them changes. The first frame of the next round then compares the
        // result of that change.
        for (int i = 0; i < 5; ++i) {
            // The fractional step puts the sprite at a different place between pixels from frame
            // to frame.
            top->setPosition(Vec2(x += 7.3f, 400));
            frame();
            if (HasFatalFailure()) return;
        }
        change();
    }
    // The last change comes after the final round of the loop, so it needs a frame of its own to
    // be compared.
    frame();
}

TEST_F(ChangedAreaTest, AFadeBetweenScenesGivesTheSamePixels) {
    Scene* next = Scene::create();
    Sprite* s = Sprite::createWithTexture(warm.get());
    s->setPosition(Vec2(320, 480));
    next->addChild(s);
    Director::getInstance()->replaceScene(next, 0.5f);
    // Steps the engine before each drawing, so the fade moves on and every stage reached is
    // compared. Only pixels are checked here, not how much was redrawn.
    for (int i = 0; i < 20; ++i) frame(true);
}

}  // namespace
