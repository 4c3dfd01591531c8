/*
 * Ties one item to one finger from pick-up until drop or return. A scene's touch handlers call
 * pickUp, then follow on moves, then meets to test the zone, and finish with drop or returnHome.
 * Being held is just item_ >= 0; the finger id and carry data stay behind afterwards and mean
 * nothing until the next pickUp.
 */
#include "scenes/activities/kit/HeldItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scenes/activities/ActivityScene.h"
#include "stage/action/actions.h"
#include "stage/input/touch.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/node.h"

bool HeldItem::pickUp(stage::Touch* touch, int id, Carry carry) {
    if (isHeld() || !touch || id < 0 || !carry.follower) return false;
    // Still gliding home, the item would be pulled away from the finger, so that move stops, and
    // its atHome does not run. A different item keeps gliding and finishes by itself.
    if (homing_ && homing_.get() == carry.follower) homing_->stopAction(homeMove_.get());
    homing_ = nullptr;
    homeMove_ = nullptr;
    item_ = id;
    finger_ = touch->getId();
    carry_ = std::move(carry);
    follower_ = carry_.follower;
    source_ = carry_.source;
    if (source_) {
        source_->setVisible(false);
        follower_->setVisible(true);
    }
    if (carry_.toFinger) place(touch);
    if (stage::ParticleSystem* trail = scene_.moveParticle.get()) {
        trail->setPosition(scene_.touchInLayer(touch));
        trail->resetSystem();
    }
    if (carry_.sound) scene_.playEffect(carry_.sound, false);
    return true;
}

// finger_ keeps its old value after a drop, so isHeld() has to be asked as well.
bool HeldItem::holds(const stage::Touch* touch) const { return isHeld() && touch && touch->getId() == finger_; }

void HeldItem::place(stage::Touch* touch) {
    const stage::Vec2 design = scene_.touchInDesign(touch);
    const stage::Node* parent = follower_->getParent();
    follower_->setPosition(parent ? parent->convertToNodeSpace(design) : design);
}

bool HeldItem::follow(stage::Touch* touch) {
    if (!holds(touch)) return false;
    place(touch);
    if (stage::ParticleSystem* trail = scene_.moveParticle.get()) trail->setPosition(scene_.touchInLayer(touch));
    return true;
}

// Bounding boxes are in the parent's space, so they compare directly only under the same parent.
bool HeldItem::meets(const stage::Node* zone) const {
    if (!isHeld() || !zone) return false;
    const stage::Node* parent = follower_->getParent();
    if (parent == zone->getParent()) return follower_->getBoundingBox().intersectsRect(zone->getBoundingBox());
    auto inWorld = [](const stage::Node* node) {
        const stage::Rect box = node->getBoundingBox();
        const stage::Node* p = node->getParent();
        if (!p) return box;
        const stage::Vec2 a = p->convertToWorldSpace(box.origin);
        const stage::Vec2 b = p->convertToWorldSpace(stage::Vec2(box.getMaxX(), box.getMaxY()));
        // A mirrored parent swaps the corners: x 10 to 30 may become -10 to -30, which min and abs
        // turn into origin -30, width 20.
        return stage::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    return inWorld(follower_.get()).intersectsRect(inWorld(zone));
}

void HeldItem::drop() {
    if (!isHeld()) return;
    if (stage::ParticleSystem* trail = scene_.moveParticle.get()) trail->stopSystem();
    item_ = -1;
    follower_ = nullptr;
    source_ = nullptr;
}

void HeldItem::returnHome() {
    if (!isHeld()) return;
    scene_.playEffect("wrong_tap1.mp3", false);
    if (stage::ParticleSystem* trail = scene_.moveParticle.get()) trail->stopSystem();
    // Held state is cleared before atHome runs, so the callback may pick up another item.
    const stage::RefPtr<stage::Node> follower = std::move(follower_), source = std::move(source_);
    std::function<void()> atHome = std::move(carry_.atHome);
    item_ = -1;
    if (source) {
        follower->setVisible(false);
        source->setVisible(true);
        if (atHome) atHome();
        return;
    }
    if (carry_.homeTime <= 0) {
        follower->setPosition(carry_.home);
        if (atHome) atHome();
        return;
    }
    homing_ = follower;
    // Kept so that pickUp can stop it midway.
    homeMove_ = follower->runAction(stage::Sequence::create({
        stage::MoveTo::create(carry_.homeTime, carry_.home),
        stage::CallFunc::create([atHome] {
            if (atHome) atHome();
        }),
    }));
}
