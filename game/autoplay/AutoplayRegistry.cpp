/*
 * Finds the autoplayer factory for a layer's class name, first in the table of flow scenes and
 * overlays, then through the activity catalog and autoplayerOf(). Making a player and asking
 * whether one exists share factoryOf(), so the two answers agree. Each makeAutoplayer() call
 * builds a new object that the caller owns.
 */
#include "autoplay/AutoplayRegistry.h"

#include "autoplay/ActivityAutoplayers.h"
#include "autoplay/flow/LevelUpAutoplayer.h"
#include "autoplay/flow/MainMenuAutoplayer.h"
#include "autoplay/flow/SelectionAutoplayer.h"
#include "autoplay/flow/SnapShotAutoplayer.h"
#include "autoplay/flow/WaitAutoplayer.h"
#include "scenes/activities/ActivityCatalog.h"

namespace {

// With no arguments, &make<T> already has the type MakeAutoplayer. An entry that passes an
// argument needs a lambda around the call, and that lambda must capture nothing to convert to the
// same pointer type.
template <class T, class... Args> std::unique_ptr<SceneAutoplayer> make(Args... args) {
    return std::make_unique<T>(std::move(args)...);
}

struct AutoplayerEntry {
    const char* className;
    MakeAutoplayer make;
};

// One line per flow scene or overlay layer class.
const AutoplayerEntry kAutoplayers[] = {
    {"Policy", [] { return make<WaitAutoplayer>("Splash"); }},
    {"Splash", [] { return make<WaitAutoplayer>("MainMenu"); }},
    {"MainMenu", &make<MainMenuAutoplayer>},
    {"GamePlaySceneSelection", &make<SelectionAutoplayer>},
    {"LevelUp", &make<LevelUpAutoplayer>},
    {"GamePlaySceneSnapShot", &make<SnapShotAutoplayer>},
};

MakeAutoplayer factoryOf(const std::string& className) {
    for (const AutoplayerEntry& e : kAutoplayers)
        if (className == e.className) return e.make;
    // The first row with the name decides: if its scene has no player the result is null and the
    // search ends.
    for (const activity::ActivityInfo& row : activity::catalog())
        if (className == row.className) return autoplayerOf(row);
    return nullptr;
}

}  // namespace

std::unique_ptr<SceneAutoplayer> makeAutoplayer(const std::string& className) {
    const MakeAutoplayer make = factoryOf(className);
    return make ? make() : nullptr;
}

bool hasAutoplayer(const std::string& className) { return factoryOf(className) != nullptr; }

std::vector<std::string> autoplayerNames() {
    std::vector<std::string> out;
    for (const AutoplayerEntry& e : kAutoplayers) out.emplace_back(e.className);
    // Activities without a player are left out, so each name listed here has a factory.
    for (const activity::ActivityInfo& row : activity::catalog())
        if (autoplayerOf(row)) out.emplace_back(row.className);
    return out;
}
