#include "autoplay/AutoplayRegistry.h"

#include "autoplay/activities/ActivityAutoplayer.h"
#include "autoplay/flow/LevelUpAutoplayer.h"
#include "autoplay/flow/MainMenuAutoplayer.h"
#include "autoplay/flow/SelectionAutoplayer.h"
#include "autoplay/flow/SnapShotAutoplayer.h"
#include "autoplay/flow/WaitAutoplayer.h"

namespace {

template <class T, class... Args> std::unique_ptr<SceneAutoplayer> make(Args... args) {
    return std::make_unique<T>(std::move(args)...);
}

struct AutoplayerEntry {
    const char* className;
    std::unique_ptr<SceneAutoplayer> (*make)();
};

// One line per scene or overlay layer class.
const AutoplayerEntry kAutoplayers[] = {
    {"Policy", [] { return make<WaitAutoplayer>("Splash"); }},
    {"Splash", [] { return make<WaitAutoplayer>("MainMenu"); }},
    {"MainMenu", &make<MainMenuAutoplayer>},
    {"GamePlaySceneSelection", &make<SelectionAutoplayer>},
    {"LevelUp", &make<LevelUpAutoplayer>},
    {"GamePlaySceneHairWish", &make<ActivityAutoplayer>},
    {"GamePlaySceneSnapShot", &make<SnapShotAutoplayer>},
    {"GamePlaySceneShoping", &make<ActivityAutoplayer>},
};

}  // namespace

std::unique_ptr<SceneAutoplayer> makeAutoplayer(const std::string& className) {
    for (const AutoplayerEntry& e : kAutoplayers)
        if (className == e.className) return e.make();
    return nullptr;
}

bool hasAutoplayer(const std::string& className) {
    for (const AutoplayerEntry& e : kAutoplayers)
        if (className == e.className) return true;
    return false;
}

std::vector<std::string> autoplayerNames() {
    std::vector<std::string> out;
    for (const AutoplayerEntry& e : kAutoplayers) out.push_back(e.className);
    return out;
}
