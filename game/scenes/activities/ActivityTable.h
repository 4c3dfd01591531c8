#pragma once
// What the ten activity scenes share as data: for each activity its files,
// node names, optional pieces, control positions, particle set, item-flight
// scales and how it hands off to the end panel, and its registration (scene
// factory, asset requirements). ActivityScene reads only this description,
// and the scene catalog and the asset catalog are derived from it, so an
// activity's values live in one row of ActivityTable.cpp. (Its autoplayer is
// the dev kit's: autoplay/ActivityAutoplayers.cpp.)

#include <cstdint>
#include <span>

#include "stage/math/geometry.h"

struct AssetRequirements;
namespace stage {
class Scene;
}

namespace activity {

// The scene's shared controls, as flags (hand-off and entering).
enum Control : std::uint8_t {
    kHome = 1 << 0,
    kNext = 1 << 1,
    kCapture = 1 << 2,
    kToolPanel = 1 << 3,
};

// The particle files a scene uses, as flags; each is a member of ActivityScene.
enum Particle : std::uint16_t {
    kClick = 1 << 0,         // "particles/click.plist"
    kLittleExp = 1 << 1,     // "particles/littleExp.plist"
    kMove = 1 << 2,          // "particles/moveParticle.plist"
    kEndScene = 1 << 3,      // "particles/endScene.plist"
    kScenEndMini = 1 << 4,   // "particles/scenEndMini.plist"
    kSteamBlower = 1 << 5,   // "particles/steamBlower.plist"
    kDressSparkle = 1 << 6,  // "particles/dressSparkle.plist"
    kHairGrow = 1 << 7,      // "particles/hairGrow.plist"
};
constexpr std::uint16_t kStoryParticles = kClick | kLittleExp | kMove | kEndScene | kScenEndMini | kSteamBlower;
constexpr std::uint16_t kBasicParticles = kClick | kLittleExp | kMove | kEndScene;
constexpr std::uint16_t kLookParticles = kClick | kMove | kDressSparkle;

// How a button shows when the scene enters. Only scale 0 makes it unhittable.
enum class ButtonLook : std::uint8_t { Shown, Hidden, ScaleZero };

enum class EndPanel : std::uint8_t { None, LevelEnd, GameEnd };

struct ButtonPlace {
    bool present = false;
    stage::Vec2 position;
    ButtonLook look = ButtonLook::Shown;
};

struct FlightScale {
    float start = 0.3f;
    float end = 0.6f;
};

// The end-panel hand-off of one scene.
struct HandOff {
    std::uint8_t hidden = 0;        // Control flags hidden
    std::uint8_t scaledToZero = 0;  // Control flags set to scale 0
    bool hideSoundButton = true;
    bool openGateFirst = false;      // opens the touch gate explicitly before creating the panel
    bool burstBeforePanel = false;   // the burst also restarts once before the panel is created
    bool expressionFirst = false;    // an expression sound before the success sound
    bool adoptPanelCapture = false;  // the panel's capture button becomes the scene's, at scale 1
};

struct ActivityInfo {
    int index = -1;              // "cLevel"; the end panel gets index + 1
    const char* className = "";  // the scene class, as the scene catalog names it
    const char* sceneFile = "";
    const char* princessNode = "";
    const char* princessFile = "";
    bool singlePrincessTimeline = false;  // only `princessTimeline` (make-up)
    const char* toolPanel = nullptr;      // null: no tool panel
    const char* toolPanelFile = nullptr;
    bool toolPanelAttachedAtCreation = false;
    bool handHint = false;
    bool adOverlayAtCreation = true;
    bool closeGateOnEntry = false;   // closes the touch gate before the entry voice
    bool captureBeforeNext = false;  // touch order: capture is tested before next
    const char* entryVoice = "";
    int nextIndex = -1;  // -1: no next activity (the button is never hittable)
    EndPanel endPanel = EndPanel::None;

    // Entering: positions at z 1, and the sound button.
    stage::Vec2 soundButton;
    ButtonPlace home;
    ButtonPlace next;
    ButtonPlace capture;  // present = the scene has the capture button and photo frame

    std::uint16_t particles = 0;       // Particle flags
    bool burstIsDressSparkle = false;  // the "burst" particle; endScene otherwise
    bool restoreRestartsBurst = true;  // the photo's restore step restarts the burst

    // Item flight.
    FlightScale flight;
    bool flightScaleByCategory = false;  // dress-up: `flightWide` for categories 1 and 3
    FlightScale flightWide;
    bool flightShiftForCategory2 = false;  // the end point moves 25 to the right for category 2
    bool flightClosesGate = false;

    HandOff handOff;

    // --- registration; null while the activity is not built ---
    stage::Scene* (*createScene)() = nullptr;  // X::createScene
    AssetRequirements (*requirements)() = nullptr;

    bool isBuilt() const { return createScene != nullptr; }
};

constexpr int kActivityCount = 10;

// The game's own row of activity `index` (0 … 9); null outside. A scene takes
// its values from here; which activities the game can start is the catalog's
// (ActivityCatalog.h).
const ActivityInfo* activityInfo(int index);
// The game's ten rows, by index.
std::span<const ActivityInfo> gameActivities();

// The item flight's start and end scale for a scene and the category of the item.
FlightScale flightScaleFor(const ActivityInfo& info, int category);

}  // namespace activity
