#pragma once
// The settings of a particle emitter, as read from a particle file (".plist",
// JSON text; format in docs/particle-format.md). Times in seconds, angles in
// degrees (0 = right, counter-clockwise), lengths in design units, colours as
// 0..1 floats. Each "...Variance" widens its value to value ± variance.

#include <memory>
#include <string>
#include <string_view>

#include "stage/math/geometry.h"

namespace stage {

struct ParticleConfig {
    float emissionRate = 10;  // particles per second
    float duration = -1;      // seconds of emission; -1 = endless
    int maxParticles = 50;
    float lifetime = 1, lifetimeVariance = 0;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;
    Vec2 gravity;           // acceleration, units per second²
    Vec2 positionVariance;  // spawn offset from the system's position
    float startSize = 20, startSizeVariance = 0;
    float endSize = -1;  // -1 = keep the start size
    float endSizeVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    float spin = 0, spinVariance = 0;  // degrees per second, clockwise
    std::string picture;               // "" = the generated soft dot
    bool additive = false;             // blend: additive, else normal
    std::string sourceName;            // the file it came from (log lines, seeding)

    // Reads a particle file's text; null on failure with `error` set to the log line's text.
    static std::shared_ptr<const ParticleConfig> fromText(std::string_view text, const std::string& name,
                                                          std::string& error);
    // Loads `file` through the search paths, parsing each file once; null (logged) when missing or malformed.
    static std::shared_ptr<const ParticleConfig> load(const std::string& file);
    static void clearCache();
};

}  // namespace stage
