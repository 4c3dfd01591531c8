/*
 * Simulates particles on the CPU and draws the visible ones as textured quads. update() ages,
 * removes and moves the living ones before it emits new ones, and draw() works out size and colour
 * from age over life. Positions are kept in world space, so particles already out do not follow
 * the node when it moves. The shared config is read but never changed.
 */
#include "stage/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/render_command.h"
#include "stage/render/renderer.h"
#include "stage/render/texture_cache.h"

namespace stage {

namespace {

constexpr float kPi = 3.14159265358979f;

// Sums of float frame times fall just short of whole counts; this much short still counts.
constexpr float kCountEpsilon = 1e-3f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto config = ParticleConfig::load(file);
    return config ? createWithConfig(std::move(config)) : nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    if (!config) return nullptr;
    auto* p = new ParticleSystem();
    p->autorelease();
    p->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (!config->picture.empty()) {
        p->texture_ = Director::getInstance()->getTextureCache()->addImage(config->picture);
        if (!p->texture_)
            logWarning("particle file \"%s\": picture \"%s\" not found; drawn as soft dots", config->sourceName.c_str(),
                       config->picture.c_str());
    }
    if (!p->texture_) p->texture_ = softDotTexture();
    // Seeded by name, so systems made from one file start with the same random sequence within a
    // run.
    p->rng_.seed(std::uint32_t(std::hash<std::string>()(config->sourceName)));
    p->particles_.reserve(std::size_t(config->maxParticles));
    p->config_ = std::move(config);
    return p;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Restarts the emission time but not the generator, so a second burst goes on in the random
// sequence instead of repeating the first.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

// Particles already out live on to their end; a fraction of a particle still in the counter is
// dropped.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// Uniform from -1 to 1, both included: the generator's lowest output gives u = 0 and so -1, its
// highest gives 1. A speed of 20 with variance 5 thus lies between 15 and 25.
float ParticleSystem::spread() {
    // From the generator's raw output, so the sequence is the same with every standard library.
    const double u =
        double(rng_() - std::minstd_rand::min()) / double(std::minstd_rand::max() - std::minstd_rand::min());
    return float(u * 2 - 1);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0) return;
    const ParticleConfig& c = *config_;
    for (Particle& p : particles_) p.age += dt;
    // Expired ones go before emission, so their places are free for this frame's new particles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    for (Particle& p : particles_) {
        p.velocity += c.gravity * dt;
        p.pos += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    if (!active_) return;
    // Emit only for the part of the frame that lies inside the duration, so a
    // burst gives the same count whatever the frame length.
    float window = dt;
    // With duration 0.1, elapsed 0.09 and dt 0.02 the window is 0.01. A negative duration is
    // endless and uses the whole dt.
    if (c.duration >= 0) window = std::clamp(c.duration - elapsed_, 0.0f, dt);
    elapsed_ += dt;
    emitCounter_ += c.emissionRate * window;
    // The counter carries fractions between frames: 30 per second at 1/60 s adds 0.5, so one
    // particle comes out every second frame.
    if (emitCounter_ + kCountEpsilon >= 1) {
        const Vec2 origin = convertToWorldSpace(getAnchorPointInPoints());
        while (emitCounter_ + kCountEpsilon >= 1 && particles_.size() < std::size_t(c.maxParticles)) {
            emit(origin);
            emitCounter_ -= 1;
        }
        // When the loop stops because the system is full, a counter of 5 is cut to 1, so one
        // particle follows when room appears, not five. The lower bound removes the tiny negative
        // left by the epsilon, as in 0.9995 - 1.
        emitCounter_ = std::clamp(emitCounter_, 0.0f, 1.0f);  // no backlog while full
    }
    if (c.duration >= 0 && elapsed_ >= c.duration) active_ = false;
}

void ParticleSystem::emit(Vec2 origin) {
    const ParticleConfig& c = *config_;
    Particle p;
    p.life = c.lifetime + c.lifetimeVariance * spread();
    p.pos = origin + Vec2(c.positionVariance.x * spread(), c.positionVariance.y * spread());
    const float angle = (c.angle + c.angleVariance * spread()) * kPi / 180;
    const float speed = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.startSize = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    p.endSize = c.endSize < 0 ? p.startSize : std::max(0.0f, c.endSize + c.endSizeVariance * spread());
    auto color = [this](const Color4F& base, const Color4F& var) {
        const float r = clamp01(base.r + var.r * spread()), g = clamp01(base.g + var.g * spread());
        const float b = clamp01(base.b + var.b * spread()), a = clamp01(base.a + var.a * spread());
        return Color4F{r, g, b, a};
    };
    p.startColor = color(c.startColor, c.startColorVariance);
    p.endColor = color(c.endColor, c.endColorVariance);
    p.spin = c.spin + c.spinVariance * spread();
    // A variance larger than the lifetime can give a life of 0 or less; such a particle is dropped
    // after its random draws and still uses up its count in update().
    if (p.life > 0) particles_.push_back(p);
}

// The transform is ignored because positions are already in world space; the opacity and colour
// passed in still apply.
void ParticleSystem::draw(Renderer* renderer, const AffineTransform&, std::uint8_t opacity, Color3B color) {
    if (particles_.empty() || !renderer) return;
    QuadDraw q;
    q.texture = texture_;
    q.textureRect = Rect(Vec2::ZERO, texture_->getContentSize());
    q.blend = config_->additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
    q.globalZ = getGlobalZOrder();
    const float tint[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
    const float fade = opacity / 255.0f;
    for (const Particle& p : particles_) {
        const float t = p.life > 0 ? clamp01(p.age / p.life) : 1;
        const float alpha = lerp(p.startColor.a, p.endColor.a, t) * fade;
        // Half, because the corners are measured from the centre: a size going from 8 to 0 is 4 at
        // half life, so 2 each way.
        const float half = lerp(p.startSize, p.endSize, t) / 2;
        if (alpha <= 0 || half <= 0) continue;
        q.color = Color4B{std::uint8_t(std::lround(255 * lerp(p.startColor.r, p.endColor.r, t) * tint[0])),
                          std::uint8_t(std::lround(255 * lerp(p.startColor.g, p.endColor.g, t) * tint[1])),
                          std::uint8_t(std::lround(255 * lerp(p.startColor.b, p.endColor.b, t) * tint[2])),
                          std::uint8_t(std::lround(255 * alpha))};
        // Corners: bottom-left, bottom-right, top-left, top-right, turned clockwise about the centre.
        const float rad = -p.rotation * kPi / 180;
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Half-length side axes of the turned square. At rotation 90, ex is (0, -half) and ey is
        // (half, 0), so the bottom-left corner lands top-left.
        const Vec2 ex(cs, sn), ey(-sn, cs);
        q.corners[0] = p.pos - ex - ey;
        q.corners[1] = p.pos + ex - ey;
        q.corners[2] = p.pos - ex + ey;
        q.corners[3] = p.pos + ex + ey;
        renderer->addQuad(q);
    }
}

}  // namespace stage
