#pragma once
// Particle systems from particle files (".plist", JSON text; format in
// docs/particle-format.md). A system emits while active; a finite duration
// makes a burst, -1 an endless trail. Particles live in world space (they stay
// behind when the system moves). resetSystem() starts a fresh burst;
// stopSystem() stops emitting (living particles fade out their lifetime).
//
// The system simulates in update(dt), scheduled when it enters the running
// scene, and draws one quad per living particle. Its random numbers come from
// its own generator, seeded from the file name, so runs repeat exactly.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stage/particles/particle_config.h"
#include "stage/render/blend.h"
#include "stage/render/texture.h"
#include "stage/scene/node.h"

namespace stage {

class ParticleSystem : public Node {
public:
    // Null (one log line) when the file is missing or malformed.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(std::shared_ptr<const ParticleConfig> config);

    // Clears the particles and emits again from the start of the duration.
    void resetSystem();
    // Stops emitting; the living particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const ParticleConfig& config() const { return *config_; }
    // The picture drawn for each particle (the soft dot when the file names none or a missing one).
    Texture2D* getTexture() const { return texture_.get(); }
    void setSeed(std::uint32_t seed) { rng_.seed(seed); }

    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) override;

    struct Particle {
        Vec2 pos;  // world space
        Vec2 velocity;
        float life = 0, age = 0;
        float startSize = 0, endSize = 0;
        Color4F startColor, endColor;
        float rotation = 0, spin = 0;  // degrees, degrees per second
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // A white, round, soft-edged dot (premultiplied), shared by every system.
    static Texture2D* softDotTexture();

protected:
    ParticleSystem() = default;

private:
    void emit(Vec2 origin);
    float spread();  // uniform in [-1, 1]

    std::shared_ptr<const ParticleConfig> config_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::minstd_rand rng_;
};

}  // namespace stage
