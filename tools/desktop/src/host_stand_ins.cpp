/*
 * Draws the banner and the interstitial as a small node tree of its own, over a frame already
 * drawn. Loading builds the tree once; each draw then sets what is visible and how high the banner
 * is before rendering it. The hit test reads the visibility that drawing left behind.
 */
#include "host_stand_ins.h"

#include "stage/director/director.h"
#include "stage/render/renderer.h"

namespace vcdesktop {

namespace {
constexpr float kWidth = 640, kHeight = 960;  // the design window

// Scales `sprite` so that its picture covers width × height design units.
void stretch(stage::Sprite* sprite, float width, float height) {
    const stage::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) sprite->setScale(width / size.width, height / size.height);
}
}  // namespace

bool HostStandIns::load() {
    banner_ = stage::Sprite::create("misc/standIn/banner.png");
    card_ = stage::Sprite::create("misc/standIn/interstitial.png");
    close_ = stage::Sprite::create("misc/standIn/close.png");
    if (!banner_ || !card_ || !close_) {
        // Without a root, draw returns at once, so a partly loaded set is never shown.
        root_.reset();
        return false;
    }
    root_ = stage::Node::create();
    // Anchored by its top left corner, the banner grows downwards from the top edge.
    banner_->setAnchorPoint(stage::Vec2(0, 1));
    banner_->setPosition(0, kHeight);
    card_->setAnchorPoint(stage::Vec2(0, 0));
    stretch(card_.get(), kWidth, kHeight);
    close_->setPosition(kWidth - 70, kHeight - 70);
    root_->addChild(banner_.get(), 0);
    root_->addChild(card_.get(), 1);
    root_->addChild(close_.get(), 2);
    card_->setVisible(false);
    close_->setVisible(false);
    return true;
}

void HostStandIns::draw(stage::RenderTarget& target, int bannerPixels, bool interstitial) {
    if (!root_ || (bannerPixels <= 0 && !interstitial)) return;
    banner_->setVisible(bannerPixels > 0);
    // The height comes in screen pixels: 60 of them at a scaleY of 0.75 make 80 design units.
    if (bannerPixels > 0 && target.scaleY > 0) stretch(banner_.get(), kWidth, float(bannerPixels) / target.scaleY);
    card_->setVisible(interstitial);
    close_->setVisible(interstitial);
    stage::Renderer* renderer = stage::Director::getInstance()->getRenderer();
    root_->visit(renderer, stage::AffineTransform::IDENTITY, 255, stage::Color3B::WHITE);
    renderer->render(&target);
}

// After a successful load the button stays hidden until a draw shows the interstitial, so no point
// hits it before then.
bool HostStandIns::hitsClose(stage::Vec2 design) const {
    return close_ && close_->isVisible() && close_->getBoundingBox().containsPoint(design);
}

}  // namespace vcdesktop
