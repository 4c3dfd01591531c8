#pragma once
// Per-scene cost of frames: the update (one director frame) and the render
// (drawing the running scene into the screen), wall-clock seconds.

#include <cstdint>
#include <string>
#include <vector>

namespace vcplay {

struct CostStats {
    std::uint64_t count = 0;
    double total = 0, worst = 0;
    std::vector<double> samples;  // every frame's cost, in order
    void add(double seconds);
    double mean() const { return count ? total / double(count) : 0; }
    // The cost that a fraction q of the frames stay within (0.5: the median); 0 without frames.
    double quantile(double q) const;
};

struct SceneCost {
    std::string scene;
    CostStats update, render;
    // The frames that made the scene (input and update) and its fade's worst (update).
    CostStats build, arrival;
};

class FrameTimings {
public:
    // Costs are added to the scene named last (scenes keep the order first seen;
    // a scene met again adds to its entry).
    void enterScene(const std::string& scene);
    void addUpdate(double seconds);
    void addRender(double seconds);
    // Costs of the frames that changed to `scene` (they do not change the scene costs are added to).
    void addBuild(const std::string& scene, double seconds);
    void addArrival(const std::string& scene, double seconds);
    const std::vector<SceneCost>& scenes() const { return scenes_; }
    // The scene with the worst single update / render (null when none was measured).
    const SceneCost* worstUpdate() const;
    const SceneCost* worstRender() const;

private:
    SceneCost& current();
    SceneCost& entry(const std::string& scene);
    std::vector<SceneCost> scenes_;
    std::size_t current_ = 0;
};

// "12.3 ms" style: microseconds below 1 ms, milliseconds with one decimal below 1 s, else seconds.
std::string formatDuration(double seconds);

}  // namespace vcplay
