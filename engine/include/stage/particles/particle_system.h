#pragma once
// Particle systems from particle files (".plist", JSON text; format in
// docs/particle-format.md). A system emits while active; a finite duration
// makes a burst, -1 an endless trail. Particles live in world space (they stay
// behind when the system moves). resetSystem() starts a fresh burst;
// stopSystem() stops emitting (living particles fade out their lifetime).

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stage/scene/node.h"
#include "stage/render/blend.h"
#include "stage/render/texture.h"
#include "stage/particles/particle_config.h"

namespace stage {

class ParticleSystem : public Node {
public:
    // Null (one log line) when the file is missing or malformed.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(std::shared_ptr<const ParticleConfig> config);

    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const ParticleConfig& config() const { return *config_; }

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) override;

    struct Particle {
        Vec2 pos;        // world space
        Vec2 velocity;
        float life = 0, age = 0;
        float startSize = 0, endSize = 0;
        Color4F startColor, endColor;
        float rotation = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    ParticleSystem() = default;

private:
    std::shared_ptr<const ParticleConfig> config_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::minstd_rand rng_;
};

}  // namespace stage
