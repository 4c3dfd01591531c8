#pragma once
// Driving scenes on the real asset pack: the game's search paths, running a
// scene first, waiting for a scene by name, when sounds played, what a sprite
// shows, which control shows a picture, what an action wrote to the settings.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/VelvetcrestApp.h"
#include "autoplay/SceneIdentity.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/render/texture.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"

namespace vc_test {

// The asset folders the launch would add, for tests that start at a scene.
class GameSearchPaths {
public:
    GameSearchPaths() { stage::FileUtils::getInstance()->setSearchPaths(VelvetcrestApp::searchPaths()); }
    ~GameSearchPaths() { stage::FileUtils::getInstance()->setSearchPaths({}); }
    GameSearchPaths(const GameSearchPaths&) = delete;
    GameSearchPaths& operator=(const GameSearchPaths&) = delete;
};

// The class of the running scene's layer ("" when none).
inline std::string runningSceneName() { return sceneNameOf(stage::Director::getInstance()->getRunningScene()); }

// Runs `scene` as the first scene (entered and entry-finished at once); its layer as T.
template <class T> T* runFirst(const stage::testing::World& world, stage::Scene* scene) {
    if (!scene) return nullptr;
    stage::Director::getInstance()->runWithScene(scene);
    return world.layer<T>();
}

// Steps frame by frame until the running scene's layer is `name`; the game
// time then, or -1 when `limit` seconds passed first.
inline double stepUntilScene(stage::testing::World& world, const std::string& name, double limit) {
    const double end = world.time() + limit;
    while (runningSceneName() != name) {
        if (world.time() >= end) return -1;
        world.step();
    }
    return world.time();
}

// Game times at which `file` was played as an effect.
inline std::vector<double> effectTimes(const stage::testing::World& world, const std::string& file) {
    std::vector<double> times;
    for (const stage::AudioEvent& e : world.audio())
        if (e.call == "playEffect" && e.file == file) times.push_back(e.time);
    return times;
}

// The file of the picture a sprite shows; "" for a node that is not a sprite or shows none.
inline std::string picturePath(const stage::Node* node) {
    auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

// The child of `layer` showing a picture whose file ends in `picture` (the
// skeleton's controls: "next_btn.png", "home.png"); null when none does.
inline stage::Node* controlShowing(const stage::Node* layer, const std::string& picture) {
    for (stage::Node* child : layer->getChildren())
        if (picturePath(child).ends_with("/" + picture)) return child;
    return nullptr;
}

// The settings keys written while `action` runs.
inline std::set<std::string> keysWrittenBy(stage::testing::World& world, const std::function<void()>& action) {
    std::set<std::string> written;
    world.settings().setWriteObserver(
        [&](const std::string& key, const stage::Settings::Value&) { written.insert(key); });
    action();
    world.settings().setWriteObserver(nullptr);
    return written;
}

// How many lines of the log contain `text`.
inline int countLogged(const stage::testing::World& world, const std::string& text) {
    int n = 0;
    for (const std::string& line : world.logLines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace vc_test
