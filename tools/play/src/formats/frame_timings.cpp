/*
 * Collects frame costs by scene and answers which scene had the worst one. Entering a scene
 * selects the entry that later updates and renders are added to, while builds and arrivals name
 * their scene themselves and leave that selection alone. Entries are found by a linear search on
 * the name.
 */
#include "frame_timings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vcplay {

void CostStats::add(double seconds) {
    ++count;
    total += seconds;
    if (seconds > worst) worst = seconds;
    samples.push_back(seconds);
}

double CostStats::quantile(double q) const {
    if (samples.empty()) return 0;
    // Works on a copy, since nth_element reorders its input and `samples` must stay in frame
    // order.
    std::vector<double> sorted = samples;
    // The nearest rank is taken, without interpolation: for 10 samples and q = 0.5, 4.5 rounds to
    // 5, the sixth smallest.
    const auto at = sorted.begin() + std::ptrdiff_t(std::lround(std::clamp(q, 0.0, 1.0) * double(sorted.size() - 1)));
    std::nth_element(sorted.begin(), at, sorted.end());
    return *at;
}

void FrameTimings::enterScene(const std::string& scene) {
    SceneCost& e = entry(scene);
    // Kept as an index because a pointer would dangle once `scenes_` grows.
    current_ = std::size_t(&e - scenes_.data());
}

SceneCost& FrameTimings::entry(const std::string& scene) {
    for (SceneCost& s : scenes_)
        if (s.scene == scene) return s;
    scenes_.push_back({scene, {}, {}, {}, {}});
    return scenes_.back();
}

void FrameTimings::addBuild(const std::string& scene, double seconds) { entry(scene).build.add(seconds); }
void FrameTimings::addArrival(const std::string& scene, double seconds) { entry(scene).arrival.add(seconds); }

SceneCost& FrameTimings::current() {
    // Costs measured before any scene is known go to an entry of their own.
    if (scenes_.empty()) enterScene("(start)");
    return scenes_[current_];
}

void FrameTimings::addUpdate(double seconds) { current().update.add(seconds); }
void FrameTimings::addRender(double seconds) { current().render.add(seconds); }

const SceneCost* FrameTimings::worstUpdate() const {
    const SceneCost* best = nullptr;
    // Scenes without updates are passed over, and on a tie the one seen first stays.
    for (const SceneCost& s : scenes_)
        if (s.update.count && (!best || s.update.worst > best->update.worst)) best = &s;
    return best;
}

const SceneCost* FrameTimings::worstRender() const {
    const SceneCost* best = nullptr;
    for (const SceneCost& s : scenes_)
        if (s.render.count && (!best || s.render.worst > best->render.worst)) best = &s;
    return best;
}

std::string formatDuration(double seconds) {
    char buf[32];
    // The unit is chosen before rounding: 0.00025 gives "250 us" and 1.5 gives "1.50 s".
    if (seconds < 1e-3)
        std::snprintf(buf, sizeof buf, "%.0f us", seconds * 1e6);
    else if (seconds < 1)
        std::snprintf(buf, sizeof buf, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f s", seconds);
    return buf;
}

}  // namespace vcplay
