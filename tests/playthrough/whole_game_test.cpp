// The whole game from launch to the final photo, played by the autoplayers:
// the trace enters all ten activities in their order and ends at the photo
// scene, and the photo the game took shows the finished look without the
// controls the photo step hides.
//
// It checks one run of velvetcrest-play: the run `make play` has just made
// when VC_PLAYTHROUGH_OUT names its folder (photo.png, play.jsonl; CI does
// this, so the game is played once), else a run of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jansson.h>

#include "autoplay/activities/CrownMakingAutoplayer.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/activities/ActivityTable.h"
#include "scenes/activities/GamePlaySceneCrownMaking.h"
#include "scenes/flow/LevelUp.h"
#include "stage/core/ref.h"
#include "stage/io/file_utils.h"
#include "stage/render/texture.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/ui/menu.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using Crown = GamePlaySceneCrownMaking;

// `make play`'s screen, the players' default.
constexpr int kWidth = 640, kHeight = 960;
constexpr int kTolerance = 28;  // per channel: the photo is resampled from the pictures

struct PlayOutput {
    std::string folder;
    int status = 0;  // of the run this test made; 0 for `make play`'s, which make checked
    std::string photo() const { return folder + "/photo.png"; }
    std::string trace() const { return folder + "/play.jsonl"; }
};

const PlayOutput& playOutput() {
    static const PlayOutput output = [] {
        PlayOutput out;
        if (const char* given = std::getenv("VC_PLAYTHROUGH_OUT"); given && *given) {
            out.folder = given;
            return out;
        }
        std::string folder = (std::filesystem::temp_directory_path() / "velvetcrest-playthrough-XXXXXX").string();
        if (!mkdtemp(folder.data())) return out;
        out.folder = folder;
        const std::string cmd = std::string(VC_PLAY_EXE) + " --strict --quiet --photo '" + out.photo() + "' --trace '" +
                                out.trace() + "' > '" + folder + "/stdout.txt' 2>&1";
        const int rc = std::system(cmd.c_str());
        out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return out;
    }();
    return output;
}

// A string member of a trace line; "" when it has none.
std::string textOf(const json_t* event, const char* key) {
    const char* text = json_string_value(json_object_get(event, key));
    return text ? text : "";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Pixel {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

bool near(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

Pixel pixelAt(const stage::Texture2D* t, int x, int y) {
    x = std::clamp(x, 0, t->getPixelsWide() - 1);
    y = std::clamp(y, 0, t->getPixelsHigh() - 1);
    const std::uint8_t* p =
        t->getPixels().data() + (std::size_t(y) * std::size_t(t->getPixelsWide()) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

// The median of the 3 × 3 pixels of the photo around a design point, so that a
// stray spark of a particle does not decide.
Pixel photoAt(const stage::Texture2D* photo, Vec2 design) {
    const int cx = int(design.x * float(photo->getPixelsWide()) / kWidth);
    const int cy = int((kHeight - design.y) * float(photo->getPixelsHigh()) / kHeight);
    std::array<int, 9> r{}, g{}, b{};
    for (int k = 0; k < 9; ++k) {
        const Pixel p = pixelAt(photo, cx + k % 3 - 1, cy + k / 3 - 1);
        r[std::size_t(k)] = p.r, g[std::size_t(k)] = p.g, b[std::size_t(k)] = p.b;
    }
    for (auto* channel : {&r, &g, &b}) std::nth_element(channel->begin(), channel->begin() + 4, channel->end());
    return {r[4], g[4], b[4]};
}

// The middle of the picture a sprite shows.
Pixel centreOfPicture(const stage::Sprite* sprite) {
    const stage::Texture2D* t = sprite->getTexture();
    return pixelAt(t, t->getPixelsWide() / 2, t->getPixelsHigh() / 2);
}

// Where the finished look's parts and the hidden controls lie, and what they
// show: crown making run to where its crown has come in, with the game-end
// panel made beside it.
struct FinishedLook {
    struct Point {
        const char* what;
        Vec2 at;
        Pixel shows;
    };
    std::vector<Point> look;      // the crown's stone, the princess's pendant and dress
    std::vector<Point> controls;  // home, sound and the panel, where the room shows when they are hidden
};

FinishedLook finishedLook(World& world) {
    FinishedLook out;
    auto* scene = vc_test::runFirst<Crown>(world, Crown::createScene());
    if (!scene || vc_test::stepPastOpening(world) < 0) return out;
    world.advance(13.0);
    LevelUp* panel = LevelUp::createLevelUp(nullptr, scene, 10);
    if (!panel) return out;
    scene->addChild(panel, 20);
    panel->showGameEnd();
    world.advance(2.5);

    const CrownMakingAutoplayer::Choices chosen;
    auto decoded = [](const std::string& picture) {
        return stage::RefPtr<stage::Texture2D>(
            stage::Texture2D::createFromPngFile(stage::FileUtils::getInstance()->fullPathForFilename(picture)));
    };
    const auto stone = decoded(Crown::crownStonePicture(chosen.colour));
    const auto pendant = decoded(Crown::cellPicture(Crown::kColours, chosen.colour));
    auto* room = dynamic_cast<stage::Sprite*>(findDescendant(scene, "bg"));
    auto* dress = dynamic_cast<stage::Sprite*>(findDescendant(findDescendant(scene, "mainGirl"), "body"));
    stage::Node* title = panel->getPanelNode() ? panel->getPanelNode()->getChildByName("title") : nullptr;
    if (!stone || !pendant || !room || !dress || !title || !scene->getSoundButton()) return out;
    auto middle = [](const stage::Texture2D* t) { return pixelAt(t, t->getPixelsWide() / 2, t->getPixelsHigh() / 2); };
    out.look = {
        {"the crown's stone", World::worldCentreOf(scene->getCrownLayer(3)), middle(stone.get())},
        {"the princess's pendant", World::worldCentreOf(scene->getNecklaceStone()), middle(pendant.get())},
        {"the princess's dress", World::worldCentreOf(dress), centreOfPicture(dress)},
    };
    // The room's picture fills the window, pixel for pixel at this screen size.
    auto roomAt = [&](Vec2 p) { return pixelAt(room->getTexture(), int(p.x), int(kHeight - p.y)); };
    for (const auto& [what, node] :
         std::initializer_list<std::pair<const char*, stage::Node*>>{{"home", scene->getHomeButton()},
                                                                     {"the sound button", scene->getSoundButton()},
                                                                     {"the game-end panel", title}}) {
        const Vec2 at = World::worldCentreOf(node);
        out.controls.push_back({what, at, roomAt(at)});
    }
    return out;
}

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Until then the play stops at the first activity that is missing.
        for (const activity::ActivityInfo& row : activity::gameActivities())
            if (!isActivityAvailable(row.index)) GTEST_SKIP() << row.className << " is not built yet";
        ASSERT_FALSE(playOutput().folder.empty()) << "no folder for the play";
    }
};

TEST_F(WholeGame, EntersTheTenActivitiesInOrderAndEndsAtTheFinalPhoto) {
    const PlayOutput& play = playOutput();
    EXPECT_EQ(play.status, 0) << readFile(play.folder + "/stdout.txt");
    std::istringstream lines(readFile(play.trace()));
    std::vector<std::string> entered;
    std::string line, endReason;
    while (std::getline(lines, line)) {
        json_error_t error;
        json_t* event = json_loads(line.c_str(), 0, &error);
        ASSERT_NE(event, nullptr) << error.text << ": " << line;
        const std::string kind = textOf(event, "event");
        if (kind == "scene_entered") entered.push_back(textOf(event, "scene"));
        if (kind == "end") endReason = textOf(event, "reason");
        json_decref(event);
    }
    ASSERT_FALSE(entered.empty()) << "no scene in " << play.trace();
    // Each activity after the one before it.
    auto from = entered.begin();
    for (const activity::ActivityInfo& row : activity::gameActivities()) {
        from = std::find(from, entered.end(), std::string(row.className));
        ASSERT_NE(from, entered.end()) << row.className << " was not entered in its turn";
    }
    EXPECT_EQ(entered.back(), "GamePlaySceneSnapShot");
    EXPECT_NE(endReason.find("reached the final photo"), std::string::npos) << endReason;
}

TEST_F(WholeGame, ThePhotoIsTheGamesOwnOfTheFinishedLook) {
    const PlayOutput& play = playOutput();
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    const stage::RefPtr<stage::Texture2D> photo(stage::Texture2D::createFromPngFile(play.photo()));
    ASSERT_NE(photo, nullptr) << play.photo() << " is not a PNG";
    EXPECT_EQ(photo->getPixelsWide(), kWidth);
    EXPECT_EQ(photo->getPixelsHigh(), kHeight);

    const FinishedLook expected = finishedLook(world);
    ASSERT_FALSE(expected.look.empty()) << "crown making could not be laid out";
    for (const FinishedLook::Point& p : expected.look)
        EXPECT_TRUE(near(photoAt(photo.get(), p.at), p.shows))
            << p.what << " at (" << p.at.x << ", " << p.at.y << "): " << photoAt(photo.get(), p.at) << ", not "
            << p.shows;
    for (const FinishedLook::Point& p : expected.controls)
        EXPECT_TRUE(near(photoAt(photo.get(), p.at), p.shows))
            << p.what << " shows in the photo at (" << p.at.x << ", " << p.at.y << ")";

    // Not the picture the photo scene shows when there is no photo.
    const stage::RefPtr<stage::Texture2D> fallback(stage::Texture2D::createFromPngFile(
        stage::FileUtils::getInstance()->fullPathForFilename("finalPhoto/noPhoto.png")));
    ASSERT_NE(fallback, nullptr);
    long difference = 0, samples = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x, ++samples) {
            const Pixel a = pixelAt(photo.get(), (2 * x + 1) * photo->getPixelsWide() / 32,
                                    (2 * y + 1) * photo->getPixelsHigh() / 48);
            const Pixel b = pixelAt(fallback.get(), (2 * x + 1) * fallback->getPixelsWide() / 32,
                                    (2 * y + 1) * fallback->getPixelsHigh() / 48);
            difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    EXPECT_GT(difference / samples, 30) << "the photo looks like the fallback picture";
}

}  // namespace
