#pragma once
// Stand-ins for the ten activities: the game's rows (index, next, end panel)
// with each scene replaced by a bare layer that knows its index, so flow
// tests see where a button leads whatever activities the build has.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "scenes/activities/ActivityCatalog.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"

namespace vc_test {

class ProbeActivity : public loadAd {
public:
    template <int I> static stage::Scene* createScene() { return SceneFactory::createScene<ProbeActivity>(I); }
    int index() const { return index_; }

protected:
    friend class ::SceneFactory;
    ProbeActivity() = default;
    using loadAd::init;
    bool init(int index) {
        index_ = index;
        return loadAd::init();
    }

private:
    int index_ = -1;
};

// The index of the probe activity the running scene shows; -1 for any other scene.
inline int runningProbe() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return -1;
    for (stage::Node* child : scene->getChildren())
        if (auto* probe = dynamic_cast<ProbeActivity*>(child)) return probe->index();
    return -1;
}

// The game's rows with probe scenes; the activities in `missing` are not
// built, those in `cannotBeMade` are built but their scene cannot be made (as
// with a damaged pack).
inline std::vector<activity::ActivityInfo> probeRows(std::initializer_list<int> missing = {},
                                                     std::initializer_list<int> cannotBeMade = {}) {
    constexpr auto factories = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<stage::Scene* (*)(), sizeof...(I)>{&ProbeActivity::createScene<I>...};
    }
    (std::make_integer_sequence<int, activity::kActivityCount>());
    std::vector<activity::ActivityInfo> rows;
    for (const activity::ActivityInfo& game : activity::gameActivities()) {
        activity::ActivityInfo row = game;
        const bool built = std::find(missing.begin(), missing.end(), row.index) == missing.end();
        row.createScene = built ? factories[std::size_t(row.index)] : nullptr;
        if (std::find(cannotBeMade.begin(), cannotBeMade.end(), row.index) != cannotBeMade.end())
            row.createScene = []() -> stage::Scene* { return nullptr; };
        row.requirements = nullptr;
        rows.push_back(row);
    }
    return rows;
}

// While it lives, the probe activities are the game's activities.
class ProbeCatalog {
public:
    explicit ProbeCatalog(std::initializer_list<int> missing = {}) : override_(probeRows(missing)) {}

private:
    activity::CatalogOverride override_;
};

}  // namespace vc_test
