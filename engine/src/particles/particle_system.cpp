#include "stage/particles/particle_system.h"

#include "stage/particles/particle_config.h"

namespace stage {

ParticleSystem* ParticleSystem::create(const std::string& file) { return nullptr; }
ParticleSystem* ParticleSystem::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    if (!config) return nullptr;
    auto* p = new ParticleSystem();
    p->config_ = std::move(config);
    p->autorelease();
    return p;
}
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}
void ParticleSystem::stopSystem() { active_ = false; }
void ParticleSystem::update(float dt) {}
void ParticleSystem::onEnter() { Node::onEnter(); }
void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {}

}  // namespace stage
