// Picture-by-picture animation of a sprite.
#include <algorithm>
#include <cmath>

#include "core/autoreleased.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/sprite.h"

namespace stage {

Animate* Animate::create(const std::vector<std::string>& files, float delayPerFrame, unsigned loops) {
    std::vector<RefPtr<Texture2D>> frames;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (const std::string& f : files)
        if (Texture2D* t = cache->addImage(f)) frames.emplace_back(t);  // a missing picture is logged by the cache
    // Counts only the pictures that loaded: three of four at 0.1 s over two loops last 0.6 s, so a
    // missing one shortens the run instead of leaving a gap.
    auto* a = new Animate(float(frames.size()) * delayPerFrame * float(loops));
    a->frames_ = std::move(frames);
    a->delay_ = delayPerFrame;
    a->loops_ = loops;
    return detail::autoreleased(a);
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Forgotten so that a new run sets its first picture even where the last run ended on the same
    // index.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    // The clamp below needs total to be at least 1.
    if (!sprite || frames_.empty() || loops_ == 0) return;
    const long total = long(frames_.size()) * long(loops_);
    // A hair of slack so frame k shows from k × delay despite float rounding.
    long k = std::clamp(long(std::floor(double(t) * double(total) + 1e-4)), 0L, total - 1);
    // With three pictures and two loops, t = 0.5 gives k = 3 and index 0, the second loop's start;
    // t = 1 is clamped to k = 5, the last picture.
    const int index = int(k % long(frames_.size()));
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(frames_[std::size_t(index)].get());
}

Animate* Animate::clone() const {
    auto* a = new Animate(duration_);
    a->frames_ = frames_;
    a->delay_ = delay_;
    a->loops_ = loops_;
    return detail::autoreleased(a);
}

}  // namespace stage
