/*
 * Holds the fixed settings of the ten activities in one constant array and hands them out
 * read-only, so that shared scene code can be driven by a row instead of by per-activity branches.
 * Each row ties file names, button places, particles and the end-panel hand-off to a scene class
 * through pointers to its createScene and requirements functions, which is why every activity's
 * header is included here. The rows form a chain through nextIndex, from 0 up to 9, where -1 ends
 * it. Code outside reaches the rows by index or as a whole span, and passes a row back in to get
 * the item flight's scale.
 */
#include "scenes/activities/ActivityTable.h"

#include "base/AssetRequirements.h"
#include "scenes/activities/GamePlaySceneBackHairStyle.h"
#include "scenes/activities/GamePlaySceneCrownMaking.h"
#include "scenes/activities/GamePlaySceneDressUp.h"
#include "scenes/activities/GamePlaySceneHairColor.h"
#include "scenes/activities/GamePlaySceneHairStyle.h"
#include "scenes/activities/GamePlaySceneHairWish.h"
#include "scenes/activities/GamePlaySceneMakeUp.h"
#include "scenes/activities/GamePlaySceneShoping.h"
#include "scenes/activities/GamePlaySceneSpa.h"
#include "scenes/activities/GamePlaySceneSpa2.h"

namespace activity {

namespace {

using L = ButtonLook;

// Builds the place of a button the activity has: the leading true is what every such place shares,
// and the look falls back to Shown when a row leaves it out. So at(70, 880) gives {true, {70,
// 880}, Shown}, while at(250, 880, L::ScaleZero) keeps the same form with another starting look.
// The braces fill ButtonPlace by position, so reordering its members means changing this line too.
constexpr ButtonPlace at(float x, float y, ButtonLook look = L::Shown) { return {true, {x, y}, look}; }
// Empty braces leave ButtonPlace at its member defaults, without the true that at() sets. Rows 1
// to 4 use it for capture. It differs from L::Hidden and L::ScaleZero, which still describe a
// button with a position, as the capture entries of rows 6 and 9 do.
constexpr ButtonPlace kNone{};

// One row per activity, by index. Positions are design units; buttons at z 1.
// Rows name only what differs from the member defaults. A row without a scene
// factory is an activity not built yet.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const ActivityInfo kActivities[kActivityCount] = {
    {
        .index = 0,
        .className = "GamePlaySceneHairWish",
        .sceneFile = "hairWish.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessHairWish.csb",
        .toolPanel = "hairWishBtn",
        .toolPanelFile = "hairWishBtn.csb",
        .handHint = true,
        .closeGateOnEntry = true,
        .entryVoice = "play_0.mp3",
        .nextIndex = 1,
        .endPanel = EndPanel::LevelEnd,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(570, 880),
        .capture = at(250, 880, L::ScaleZero),
        .particles = kStoryParticles,
        .flightClosesGate = true,
        // Home and next also go to scale 0, so that the hidden buttons do not answer under the panel.
        .handOff = {.hidden = kHome | kNext, .scaledToZero = kHome | kNext, .burstBeforePanel = true},
        .createScene = &GamePlaySceneHairWish::createScene,
        .requirements = &GamePlaySceneHairWish::requirements,
    },
    {
        .index = 1,
        .className = "GamePlaySceneShoping",
        .sceneFile = "shoping.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessShoping.csb",
        .adOverlayAtCreation = false,
        .entryVoice = "play_1.mp3",
        .nextIndex = 2,
        .endPanel = EndPanel::LevelEnd,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(570, 880),
        .capture = kNone,
        .particles = kBasicParticles,
        .handOff = {.hidden = kHome | kNext, .scaledToZero = kHome | kNext},
        .createScene = &GamePlaySceneShoping::createScene,
        .requirements = &GamePlaySceneShoping::requirements,
    },
    {
        .index = 2,
        .className = "GamePlaySceneSpa",
        .sceneFile = "spa.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessSpa.csb",
        .toolPanel = "spaBtn",
        .toolPanelFile = "spaBtn.csb",
        .handHint = true,
        .entryVoice = "play_2.mp3",
        .nextIndex = 3,
        .endPanel = EndPanel::LevelEnd,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(570, 880),
        .capture = kNone,
        .particles = kBasicParticles,
        .handOff = {.hidden = kHome | kNext, .scaledToZero = kHome | kNext},
        .createScene = &GamePlaySceneSpa::createScene,
        .requirements = &GamePlaySceneSpa::requirements,
    },
    {
        .index = 3,
        .className = "GamePlaySceneSpa2",
        .sceneFile = "spa2.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessSpa2.csb",
        .toolPanel = "spaBtnD",
        .toolPanelFile = "spaBtn2.csb",
        .handHint = true,
        .entryVoice = "play_3.mp3",
        .nextIndex = 4,
        .endPanel = EndPanel::GameEnd,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(570, 880),
        .capture = kNone,
        .particles = kBasicParticles | kHairGrow,
        .handOff =
            {.scaledToZero = kHome | kNext, .hideSoundButton = false, .openGateFirst = true, .expressionFirst = true},
        .createScene = &GamePlaySceneSpa2::createScene,
        .requirements = &GamePlaySceneSpa2::requirements,
    },
    {
        .index = 4,
        .className = "GamePlaySceneHairStyle",
        .sceneFile = "hairStyle.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessHairStyle.csb",
        .toolPanel = "hairStyleBtn",
        .toolPanelFile = "hairStyleBtn.csb",
        .handHint = true,
        .entryVoice = "play_4.mp3",
        .nextIndex = 5,
        .endPanel = EndPanel::None,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(570, 880),
        .capture = kNone,
        .particles = kBasicParticles,
        .createScene = &GamePlaySceneHairStyle::createScene,
        .requirements = &GamePlaySceneHairStyle::requirements,
    },
    {
        .index = 5,
        .className = "GamePlaySceneBackHairStyle",
        .sceneFile = "backHairStyle.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessBackHairStyle.csb",
        .toolPanel = "hairStyleBtn",
        .toolPanelFile = "backHairStyleBtn.csb",
        .handHint = true,
        .entryVoice = "play_5.mp3",
        .nextIndex = 6,
        .endPanel = EndPanel::LevelEnd,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(570, 880),
        .capture = at(250, 880),
        .particles = kStoryParticles,
        .flightClosesGate = true,
        .handOff = {.hidden = kHome | kCapture | kNext,
                    .scaledToZero = kHome | kNext | kToolPanel,
                    .openGateFirst = true},
        .createScene = &GamePlaySceneBackHairStyle::createScene,
        .requirements = &GamePlaySceneBackHairStyle::requirements,
    },
    {
        .index = 6,
        .className = "GamePlaySceneHairColor",
        .sceneFile = "hairColor.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessHairColor.csb",
        .toolPanel = "hairColorBtn",
        .toolPanelFile = "hairColorBtn.csb",
        .handHint = true,
        .entryVoice = "play_6.mp3",
        .nextIndex = 7,
        .endPanel = EndPanel::LevelEnd,
        .soundButton = {160, 880},
        .home = at(70, 880),
        .next = at(340, 880),
        .capture = at(250, 880, L::Hidden),
        .particles = kStoryParticles,
        .flightClosesGate = true,
        .handOff = {.hidden = kHome | kCapture | kNext,
                    .scaledToZero = kHome | kNext | kToolPanel,
                    .openGateFirst = true},
        .createScene = &GamePlaySceneHairColor::createScene,
        .requirements = &GamePlaySceneHairColor::requirements,
    },
    {
        .index = 7,
        .className = "GamePlaySceneMakeUp",
        .sceneFile = "MakeUp.csb",
        .princessNode = "girl",
        .princessFile = "princessMakeUp.csb",
        .singlePrincessTimeline = true,
        .toolPanel = "makeupBtn",
        .toolPanelFile = "MakeupBtn.csb",
        .toolPanelAttachedAtCreation = true,
        .captureBeforeNext = true,
        .entryVoice = "play_7.mp3",
        .nextIndex = 8,
        .endPanel = EndPanel::None,
        .soundButton = {70, 420},
        .home = at(70, 580),
        .next = at(70, 340),
        .capture = at(70, 500),
        .particles = kLookParticles,
        .burstIsDressSparkle = true,
        .flight = {0.5f, 0.7f},
        .flightShiftForCategory2 = true,
        .createScene = &GamePlaySceneMakeUp::createScene,
        .requirements = &GamePlaySceneMakeUp::requirements,
    },
    {
        .index = 8,
        .className = "GamePlaySceneDressUp",
        .sceneFile = "dressUp.csb",
        .princessNode = "mainGirl",
        .princessFile = "princess.csb",
        .toolPanel = "dressUpBtn",
        .toolPanelFile = "dressUpBtn.csb",
        .toolPanelAttachedAtCreation = true,
        .captureBeforeNext = true,
        .entryVoice = "play_8.mp3",
        .nextIndex = 9,
        .endPanel = EndPanel::None,
        .soundButton = {70, 420},
        .home = at(70, 580),
        .next = at(70, 340),
        .capture = at(70, 500),
        .particles = kLookParticles,
        .burstIsDressSparkle = true,
        .restoreRestartsBurst = false,
        .flight = {0.2f, 0.3f},
        .flightScaleByCategory = true,
        .flightWide = {0.5f, 0.7f},
        .flightShiftForCategory2 = true,
        .createScene = &GamePlaySceneDressUp::createScene,
        .requirements = &GamePlaySceneDressUp::requirements,
    },
    {
        .index = 9,
        .className = "GamePlaySceneCrownMaking",
        .sceneFile = "crownMaking.csb",
        .princessNode = "mainGirl",
        .princessFile = "princessCrownMaking.csb",
        .toolPanel = "crownMakeBtn",
        .toolPanelFile = "crownMakeBtn.csb",
        .handHint = true,
        .entryVoice = "play_9.mp3",
        .nextIndex = -1,
        .endPanel = EndPanel::GameEnd,
        .soundButton = {60, 800},
        .home = at(60, 880),
        .next = at(340, 880, L::ScaleZero),
        .capture = at(140, 880, L::ScaleZero),
        .particles = kStoryParticles,
        .flightClosesGate = true,
        .handOff = {.hidden = kHome | kCapture | kNext,
                    .scaledToZero = kHome | kNext,
                    .openGateFirst = true,
                    .adoptPanelCapture = true},
        .createScene = &GamePlaySceneCrownMaking::createScene,
        .requirements = &GamePlaySceneCrownMaking::requirements,
    },
};
#pragma GCC diagnostic pop

}  // namespace

// Looks a row up by its position in the array and doesn't read the row's own index field, so the
// two must be kept equal by hand when rows are added or moved. The pointer refers to the static
// table: it stays valid for the whole run and must not be deleted. Null means there is no such
// activity, so a caller with a computed index has to test the result before dereferencing it; a
// scene constructor that dereferences it directly relies on its literal index being in range.
const ActivityInfo* activityInfo(int index) {
    // Both ends are checked because -1 is a real value in the table: the last row's nextIndex is
    // -1, and looking it up yields null instead of reading before the array. With ten rows, 9 is
    // the last index that gives a row and 10 gives null.
    return index >= 0 && index < kActivityCount ? &kActivities[index] : nullptr;
}

// The array converts to a span that covers all kActivityCount rows in index order, without copying
// them. The span only views the static table, so it can be kept for the whole run, and the rows
// can't be changed through it.
std::span<const ActivityInfo> gameActivities() { return kActivities; }

// Chooses between the two scales a row can carry and returns the choice by value. The result
// depends on the row and the category alone; flightShiftForCategory2 plays no part here. In the
// dress-up row, category 1 gives {0.5, 0.7} and category 2 gives {0.2, 0.3}.
FlightScale flightScaleFor(const ActivityInfo& info, int category) {
    // The inner parentheses matter: && binds tighter than ||, so without them category 3 would
    // take flightWide even in rows that don't set the flag. Only the dress-up row sets it. A row
    // that sets the flag must also fill flightWide, or categories 1 and 3 get that member's
    // default.
    if (info.flightScaleByCategory && (category == 1 || category == 3)) return info.flightWide;
    // Reached for every category of a row without the flag, and for categories other than 1 and 3
    // of a row with it; unknown or negative categories end here too. Make-up therefore gets {0.5,
    // 0.7} whatever the category, and a row that names no flight gets the member default.
    return info.flight;
}

}  // namespace activity
