#pragma once
// A horizontal progress bar: shows the part of its sprite between the
// midpoint and the percentage, along the change rate.

#include "stage/scene/sprite.h"

namespace stage {

class ProgressBar : public Node {
public:
    static ProgressBar* create(Sprite* sprite);
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { changeRate_ = r; }
    Vec2 getBarChangeRate() const { return changeRate_; }
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) override;

protected:
    ProgressBar() = default;

private:
    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0, 0};
    Vec2 changeRate_{1, 0};
    float percentage_ = 0;
};

}  // namespace stage
