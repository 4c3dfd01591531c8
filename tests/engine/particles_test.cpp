// Particle files and systems: bursts die out, trails keep going, stop and
// reset, world-space particles, repeatable runs, drawing, bad files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content_world.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_system.h"
#include "stage/render/renderer.h"
#include "stage/scene/scene.h"

using stage::ParticleConfig;
using stage::ParticleSystem;
using stage::RefPtr;
using stage::Vec2;

namespace {

// Steps particle systems by hand with fixed frame lengths and checks how many particles live,
// where they are and what gets drawn. Most fixture tests build a system from a file with make and
// push it forward with run, with no scene involved; one adds the system to a running scene and
// lets the world's frames update it. The expected counts follow from the rate, duration and
// lifetimes noted beside the files. The pack test stands outside the fixture: it sets up its own
// world over the pack folder and so has to reset the shared file and config state itself.
class ParticlesTest : public ::testing::Test {
protected:
    // A null system fails the test here but is still returned, since a function with a result
    // cannot use the ASSERT macros.
    RefPtr<ParticleSystem> make(const std::string& file) {
        RefPtr<ParticleSystem> p = ParticleSystem::create(file);
        EXPECT_NE(p.get(), nullptr) << file;
        return p;
    }
    // Takes whole steps until the time is covered, so the last one may overshoot: 2 s in steps of
    // 0.3 is 7 updates, or 2.1 s. The small slack keeps rounding in the sum from adding a step, as
    // with 0.9 s in steps of 0.3, which is 3.
    static void run(ParticleSystem* p, float dt, float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) p->update(dt);
    }
    vc_test::ContentWorld content;
};

TEST_F(ParticlesTest, ABurstEmitsItsCountAtAnyFrameLengthThenDiesOut) {
    // spark.plist: 20 per second for 0.5 s, each living 2 s.
    for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.3f}) {
        auto p = make("spark.plist");
        // At 0.9 s the emission of 0.5 s is over and no particle has reached its 2 s, so all 20 *
        // 0.5 = 10 are alive together. The further 2 s outlast even the latest born.
        run(p.get(), dt, 0.9f);
        EXPECT_EQ(p->getParticleCount(), 10u) << dt;
        EXPECT_FALSE(p->isActive()) << dt;
        run(p.get(), dt, 2.0f);
        EXPECT_EQ(p->getParticleCount(), 0u) << dt;
    }
}

TEST_F(ParticlesTest, AnEndlessTrailKeepsEmitting) {
    auto p = make("trail.plist");  // 30 per second, living 0.4..0.6 s
    run(p.get(), 1.0f / 30, 10);
    EXPECT_TRUE(p->isActive());
    // The bounds are the rate times the shortest and longest life: 30 * 0.4 = 12 and 30 * 0.6 =
    // 18.
    EXPECT_GE(p->getParticleCount(), 12u);
    EXPECT_LE(p->getParticleCount(), 18u);
}

TEST_F(ParticlesTest, StopEndsEmissionAndResetStartsAFreshBurst) {
    auto p = make("trail.plist");
    run(p.get(), 1.0f / 30, 1);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    const std::size_t alive = p->getParticleCount();
    // Stopping ends only the births. Those alive play out their remaining life, at most 0.6 s, so
    // the count may fall at once and is zero after another second.
    p->update(1.0f / 30);
    EXPECT_LE(p->getParticleCount(), alive);
    run(p.get(), 1.0f / 30, 1);
    EXPECT_EQ(p->getParticleCount(), 0u);

    auto burst = make("spark.plist");
    run(burst.get(), 0.1f, 1);
    // After 1 s the ten sparks still have about half their life left, so the zero below shows that
    // a reset drops living particles too.
    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 0u);
    run(burst.get(), 0.1f, 1);
    EXPECT_EQ(burst->getParticleCount(), 10u);  // a whole burst again
}

TEST_F(ParticlesTest, ParticlesStayInWorldSpaceWhenTheSystemMoves) {
    auto p = make("spark.plist");
    p->setPosition(100, 100);
    p->update(0.1f);
    // 20 per second for 0.1 s makes two particles. They sit exactly on the system's position, so
    // the update that creates a particle does not move it yet.
    ASSERT_EQ(p->getParticleCount(), 2u);
    const Vec2 spawned = p->particles()[0].pos;
    EXPECT_EQ(spawned, Vec2(100, 100));
    p->setPosition(400, 100);
    // Particles tied to the system would be carried 300 units along with it, putting the first
    // near x = 400. New particles join at the end of the list, so back() is one born at the new
    // place.
    p->update(0.1f);
    // The first particle moved on from where it was born; the new ones start at the new place.
    EXPECT_LT(p->particles()[0].pos.x, 300);
    EXPECT_EQ(p->particles().back().pos, Vec2(400, 100));
}

TEST_F(ParticlesTest, RunsRepeatExactly) {
    auto a = make("trail.plist");
    auto b = make("trail.plist");
    run(a.get(), 1.0f / 30, 1);
    run(b.get(), 1.0f / 30, 1);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    // Lives vary between 0.4 and 0.6 s, so exact equality means both systems made the same random
    // choices in the same order.
    for (std::size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].pos, b->particles()[i].pos);
        EXPECT_EQ(a->particles()[i].life, b->particles()[i].life);
    }
}

TEST_F(ParticlesTest, ASystemInTheRunningSceneSimulatesEveryFrame) {
    stage::Scene* scene = stage::Scene::create();
    auto p = make("spark.plist");
    scene->addChild(p.get());
    stage::Director::getInstance()->runWithScene(scene);
    content.world().advance(0.5);
    EXPECT_EQ(p->getParticleCount(), 10u);
}

TEST_F(ParticlesTest, DrawsOneQuadPerVisibleParticle) {
    auto p = make("spark.plist");
    p->setPosition(50, 50);
    p->update(0.1f);
    // Drawing only queues quads here, so counting them needs no render target.
    stage::Renderer renderer;
    p->draw(&renderer, stage::AffineTransform::IDENTITY, 255, stage::Color3B::WHITE);
    EXPECT_EQ(renderer.queuedCount(), 2u);
    // Fully transparent particles (a parent at opacity 0) cost nothing.
    stage::Renderer hidden;
    p->draw(&hidden, stage::AffineTransform::IDENTITY, 0, stage::Color3B::WHITE);
    EXPECT_EQ(hidden.queuedCount(), 0u);
}

TEST_F(ParticlesTest, APictureThatIsMissingIsDrawnAsASoftDot) {
    auto p = make("trail.plist");  // names "pics/nothere.png"
    EXPECT_EQ(p->getTexture(), ParticleSystem::softDotTexture());
    EXPECT_FALSE(vc_test::ContentWorld::linesWith("pics/nothere.png").empty());
    const auto& px = p->getTexture()->getPixels();
    const int w = p->getTexture()->getPixelsWide();
    // Alpha of the pixel in the middle of row w / 2. With a width of 32 that is (16 * 32 + 16) * 4
    // + 3 = 2115; index 3 is the alpha of the very first pixel.
    EXPECT_GT(px[std::size_t((w / 2 * w + w / 2) * 4 + 3)], 200);  // bright centre
    EXPECT_EQ(px[3], 0);                                           // clear corner
}

TEST_F(ParticlesTest, MissingOrMalformedFilesGiveNullAndALogLine) {
    EXPECT_EQ(ParticleSystem::create("absent.plist"), nullptr);
    EXPECT_FALSE(vc_test::ContentWorld::linesWith("absent.plist").empty());

    EXPECT_EQ(ParticleSystem::create("broken.plist"), nullptr);
    const auto lines = vc_test::ContentWorld::linesWith("broken.plist");
    // An assertion that ends the test, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("line 3: \"duration\" must be a number"), std::string::npos) << lines[0];

    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"emissionRate\": -1}", "\"emissionRate\" must not be negative"},
        {"{\"duration\": -2}", "\"duration\" must be -1"},
        {"{\"maxParticles\": 1e7}", "\"maxParticles\" must be between"},
        {"{\"startColor\": [1, 1, 1]}", "\"startColor\" must be [r, g, b, a]"},
        {"{\"blend\": \"screen\"}", "\"blend\" must be \"additive\" or \"normal\""},
        {"{\"gravity\": [0, -10,]}", "unexpected token near ']'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The text is parsed directly and the file name is only passed along, so no such file has
        // to exist. Each reason is looked for as part of the message.
        EXPECT_EQ(ParticleConfig::fromText(c.text, "bad.plist", error), nullptr) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Every particle file of the asset pack reads without warnings, and the
// pictures it names are in the generated pack.
TEST(ParticlePackTest, EveryCommittedParticleFileReadsAndFindsItsPicture) {
    stage::Log::setQuiet(true);
    // Dropping the shared instance before the world is made keeps search paths and resource roots
    // of earlier tests out of this one.
    stage::FileUtils::destroyInstance();
    stage::testing::WorldOptions options;
    options.resourceRoot = VC_PACK_DIR;
    stage::testing::World world(options);
    stage::FileUtils::getInstance()->addSearchPath("misc");
    ParticleConfig::clearCache();
    const std::filesystem::path dir = std::string(VC_SOURCE_DIR) + "/assets/files/misc";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".plist") continue;
        ++files;
        // Files are asked for relative to misc, as that folder was added as a search path above.
        const std::string asked = std::filesystem::relative(entry.path(), dir).string();  // "particles/click.plist"
        RefPtr<ParticleSystem> p = ParticleSystem::create(asked);
        ASSERT_NE(p.get(), nullptr) << asked;
        EXPECT_GT(p->config().maxParticles, 0) << asked;
        if (!p->config().picture.empty()) { EXPECT_NE(p->getTexture(), ParticleSystem::softDotTexture()) << asked; }
    }
    // The streamed front() is evaluated only when the check fails, that is, when there is a line
    // to show.
    EXPECT_TRUE(stage::Log::lines().empty()) << stage::Log::lines().front();
    // Keeps the test from passing on an empty or misplaced folder, where the loop would check
    // nothing.
    EXPECT_GE(files, 11u);
    ParticleConfig::clearCache();
    stage::FileUtils::destroyInstance();
}

}  // namespace
