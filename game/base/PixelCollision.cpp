/*
 * Answers whether a point or a second sprite meets a drawn pixel of a sprite. Each pixel test
 * opens the off-screen target, queues the sprites at their world positions, queues the reader node
 * behind them, closes the target and renders; only then does the reader's buffer hold the pixels
 * to judge. Sprites are moved, and for the two-sprite test recoloured, while they are queued, so
 * they are put back after the render. Target, reader and buffer are shared by the tests, so one
 * must finish before the next begins.
 */
#include "base/PixelCollision.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/AssetRequirements.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/program.h"
#include "stage/render/render_texture.h"
#include "stage/render/renderer.h"
#include "stage/scene/sprite.h"

using stage::Vec2;

PixelCollision* PixelCollision::instance = nullptr;

namespace {

constexpr const char* kSolidColourVertex = "shader/SolidColorShader.vsh";
constexpr const char* kSolidColourFragment = "shader/SolidColorShader.fsh";

// A rectangle outline one unit wide, drawn as four solid strips.
class RectOutline : public stage::Node {
public:
    static RectOutline* create(const stage::Rect& rect, stage::Color4B colour) {
        auto* node = new (std::nothrow) RectOutline(rect, colour);
        if (!node) return nullptr;
        node->autorelease();
        return node;
    }

    void draw(stage::Renderer* renderer, const stage::AffineTransform& transform, std::uint8_t opacity,
              stage::Color3B) override {
        const float x = rect_.getMinX(), y = rect_.getMinY(), w = rect_.size.width, h = rect_.size.height;
        // The strips lie inside the rectangle: for (10, 20, 100, 50) the far ones start at y = 69
        // and x = 109, so the outline never grows beyond it.
        const stage::Rect strips[4] = {{x, y, w, 1}, {x, y + h - 1, w, 1}, {x, y, 1, h}, {x + w - 1, y, 1, h}};
        for (const stage::Rect& s : strips) {
            stage::QuadDraw quad;
            quad.corners[0] = transform.apply(Vec2(s.getMinX(), s.getMinY()));
            quad.corners[1] = transform.apply(Vec2(s.getMaxX(), s.getMinY()));
            quad.corners[2] = transform.apply(Vec2(s.getMinX(), s.getMaxY()));
            quad.corners[3] = transform.apply(Vec2(s.getMaxX(), s.getMaxY()));
            quad.color = colour_;
            // The product is computed as int, so it cannot overflow a byte: alpha 200 at opacity
            // 128 gives 25600 / 255 = 100.
            quad.color.a = std::uint8_t(colour_.a * opacity / 255);
            quad.globalZ = getGlobalZOrder();
            renderer->addQuad(quad);
        }
    }

private:
    RectOutline(const stage::Rect& rect, stage::Color4B colour) : rect_(rect), colour_(colour) {}
    stage::Rect rect_;
    stage::Color4B colour_;
};

// Clamps first, then rounds to nearest: 0.5 becomes 128, and 1.7 becomes 255 instead of wrapping
// round.
std::uint8_t toByte(float channel) { return std::uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The sprite's own position carried into world space (a sprite without a parent is in world space).
Vec2 worldOf(const stage::Sprite* sprite, const Vec2& point) {
    const stage::Node* parent = sprite->getParent();
    return parent ? parent->convertToWorldSpace(point) : point;
}

// Draws the sprite (with its children) alone: its own transform, none of its ancestors'.
void visitAlone(stage::Sprite* sprite, stage::Renderer* renderer) {
    sprite->visit(renderer, stage::AffineTransform::IDENTITY, 255, stage::Color3B::WHITE);
}

}  // namespace

// ---- reader node ----

PixelCollision::PixelReaderNode::PixelReaderNode(const Vec2& point) : readPoint(point) {}

PixelCollision::PixelReaderNode* PixelCollision::PixelReaderNode::create(const Vec2& point) {
    auto* node = new (std::nothrow) PixelReaderNode(point);
    if (!node) return nullptr;
    if (!node->init()) {
        // Not yet autoreleased, so the creation reference must be dropped here.
        node->release();
        return nullptr;
    }
    node->setReadSize(stage::Size(1, 1));
    node->autorelease();
    return node;
}

// Needs 4 bytes a pixel, so 10 x 5 takes 200. Reads of 200, 4 and 200 bytes allocate once. Growing
// discards the old pixels and leaves the new bytes uninitialised; a pointer taken from
// getPixelBuffer before the call may then dangle.
void PixelCollision::PixelReaderNode::setReadSize(const stage::Size& size) {
    // Compared with what the buffer holds, not with the last size: a small read
    // between two large ones must not shrink it.
    const std::size_t needed = std::size_t(std::max(0.0f, size.width * 4 * size.height));
    if (needed > bufferBytes) {
        pixelBuffer.reset(new std::uint8_t[needed]);
        bufferBytes = needed;
    }
    readSize = size;
}

void PixelCollision::PixelReaderNode::draw(stage::Renderer* renderer, const stage::AffineTransform&, std::uint8_t,
                                           stage::Color3B) {
    // The queue receives the address of this member, so the node must live until the render is
    // over, and it can carry one pending read at a time.
    readCommand.init(getGlobalZOrder());
    readCommand.func = [this] { onDraw(); };
    renderer->addCommand(&readCommand);
}

void PixelCollision::PixelReaderNode::onDraw() {
    // Fractions are cut off: a size of 10.5 x 4.5 reads 10 x 4 pixels.
    const int w = int(readSize.width), h = int(readSize.height);
    if (w <= 0 || h <= 0 || !pixelBuffer) return;
    stage::Director::getInstance()->getRenderer()->readPixels(int(readPoint.x), int(readPoint.y), w, h,
                                                              pixelBuffer.get());
}

// ---- the instance ----

PixelCollision* PixelCollision::getInstance() {
    if (!instance) instance = new PixelCollision();
    return instance;
}

// Pointers obtained from getInstance dangle after this; the next getInstance builds a fresh
// instance.
void PixelCollision::destroyInstance() {
    delete instance;
    instance = nullptr;
}

PixelCollision::PixelCollision() {
    solidColourProgram = stage::Program::createWithFiles(kSolidColourVertex, kSolidColourFragment);
    if (stage::Program* program = solidColourProgram.get()) {
        program->bindAttribLocation(stage::Program::ATTRIBUTE_NAME_POSITION, 0);
        program->bindAttribLocation(stage::Program::ATTRIBUTE_NAME_TEX_COORD, 2);
        program->bindAttribLocation(stage::Program::ATTRIBUTE_NAME_COLOR, 1);
    } else {
        stage::logWarning("PixelCollision: no solid-colour program, pixel-exact sprite tests will answer false");
    }
    const stage::Size win = stage::Director::getInstance()->getWinSize();
    // The size is taken once, from the window as it is at the first request.
    offscreenTarget = stage::RenderTexture::create(int(win.width), int(win.height));
    pixelReader = PixelReaderNode::create(Vec2(0, 0));
}

PixelCollision::~PixelCollision() = default;

bool PixelCollision::collidesWithPoint(stage::Sprite* sprite, const Vec2& point) {
    if (!sprite || !offscreenTarget || !pixelReader) return false;
    stage::Renderer* renderer = stage::Director::getInstance()->getRenderer();
    const float contentScale = stage::Director::getInstance()->getContentScaleFactor();

    offscreenTarget->beginWithClear(0, 0, 0, 0);
    // Only red and alpha are written, red being what the test looks at. The mask has to last until
    // the queue has been rendered, and is opened again after that.
    renderer->setColorMask(true, false, false, true);

    const Vec2 position = sprite->getPosition();
    // The sprite is drawn without its ancestors' transforms, so its position must hold world
    // coordinates meanwhile.
    sprite->setPosition(worldOf(sprite, position));
    visitAlone(sprite, renderer);

    // Frame buffer reads count device pixels: world point (100, 50) at content scale 2 is read at
    // (200, 100).
    pixelReader->setReadPoint(worldOf(sprite, point) * contentScale);
    pixelReader->setReadSize(stage::Size(1, 1));
    // The read must come after the sprite in the queue, which is ordered by global z.
    pixelReader->setGlobalZOrder(sprite->getGlobalZOrder());
    pixelReader->visit(renderer, stage::AffineTransform::IDENTITY, 255, stage::Color3B::WHITE);

    offscreenTarget->end();
    renderer->render(stage::Director::getInstance()->getScreenTarget());

    renderer->setColorMask(true, true, true, true);
    sprite->setPosition(position);
    return pixelReader->getPixelBuffer()[0] != 0;
}

bool PixelCollision::collidesWithSprite(stage::Sprite* first, stage::Sprite* second) {
    return collidesWithSprite(first, second, true);
}

bool PixelCollision::collidesWithSprite(stage::Sprite* first, stage::Sprite* second, bool pixelPerfect) {
    if (!first || !second) return false;
    // For a rotated sprite this is the upright box around it, so overlap here proves nothing about
    // drawn pixels; it is a cheap way to rule pairs out.
    const stage::Rect r1 = first->getNodeToWorldTransform().apply(stage::Rect(Vec2::ZERO, first->getContentSize()));
    const stage::Rect r2 = second->getNodeToWorldTransform().apply(stage::Rect(Vec2::ZERO, second->getContentSize()));
    if (!r1.intersectsRect(r2)) return false;
    if (!pixelPerfect) return true;
    if (!solidColourProgram || !offscreenTarget || !pixelReader) return false;

    const stage::Rect r = getIntersection(r1, r2);
    const std::size_t pixelCount = std::size_t(std::max(0.0f, r.size.width * r.size.height));
    stage::Renderer* renderer = stage::Director::getInstance()->getRenderer();

    offscreenTarget->beginWithClear(0, 0, 0, 0);
    // Queued by address, so both commands must stay in scope until render() has returned.
    stage::CustomCommand firstColour, secondColour;
    const Vec2 firstPosition = renderSprite(first, firstColour, true);
    const Vec2 secondPosition = renderSprite(second, secondColour, false);

    pixelReader->setReadPoint(r.origin);
    pixelReader->setReadSize(r.size);
    // Clears what an earlier test left behind. It also covers the cut fractions: 10.5 x 4.5 gives
    // a pixelCount of 47 but only 40 pixels are read, and the remaining 7 must be zero to count as
    // misses.
    std::memset(pixelReader->getPixelBuffer(), 0, std::size_t(std::max(0.0f, r.size.width * 4 * r.size.height)));
    // The higher of the two depths puts the read behind both sprites; with depths 3 and 0, reading
    // at 0 would come before the first sprite is drawn.
    pixelReader->setGlobalZOrder(std::max(first->getGlobalZOrder(), second->getGlobalZOrder()));
    pixelReader->visit(renderer, stage::AffineTransform::IDENTITY, 255, stage::Color3B::WHITE);

    offscreenTarget->end();
    renderer->render(stage::Director::getInstance()->getScreenTarget());

    resetSprite(first, firstPosition);
    resetSprite(second, secondPosition);
    return hasOverlapPixel(pixelReader->getPixelBuffer(), pixelCount);
}

bool PixelCollision::hasOverlapPixel(const std::uint8_t* pixels, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint8_t* p = pixels + i * 4;
        // Red comes from the first sprite and blue from the second, and additive blending keeps
        // both: (255, 0, 255, 255) is a hit, (255, 0, 0, 255) is the first sprite alone.
        if (p[0] != 0 && p[2] != 0 && p[3] > 50) return true;
    }
    return false;
}

stage::Vec2 PixelCollision::renderSprite(stage::Sprite* sprite, stage::CustomCommand& command, bool isFirst) {
    stage::Renderer* renderer = stage::Director::getInstance()->getRenderer();
    // Shares the sprite's depth and is queued ahead of it, so the colour is set just before that
    // sprite draws.
    command.init(sprite->getGlobalZOrder());
    command.func = [sprite, isFirst] {
        if (stage::ProgramState* state = sprite->getProgramState()) {
            state->setUniformInt("u_color_red", isFirst ? 255 : 0);
            state->setUniformInt("u_color_blue", isFirst ? 0 : 255);
        }
    };
    renderer->addCommand(&command);

    sprite->setProgram(solidColourProgram.get());
    sprite->setBlendFunc(stage::BlendFunc::ADDITIVE);

    const Vec2 position = sprite->getPosition();
    sprite->setPosition(worldOf(sprite, position));
    visitAlone(sprite, renderer);
    return position;
}

// Call it after the render. Only the position is the former one; program and blending are set to
// the standard pair, whatever the sprite had before.
void PixelCollision::resetSprite(stage::Sprite* sprite, const Vec2& position) {
    sprite->setProgram(
        stage::ProgramCache::getInstance()->getProgram(stage::ProgramCache::SHADER_POSITION_TEXTURE_COLOR));
    sprite->setBlendFunc(stage::BlendFunc::ALPHA_PREMULTIPLIED);
    sprite->setPosition(position);
}

// (0, 0, 100, 100) and (60, 70, 100, 100) share (60, 70, 40, 30), which is (120, 140, 80, 60) at
// scale 2. Rectangles that lie apart give a negative width or height, so callers test for
// intersection first.
stage::Rect PixelCollision::getIntersection(const stage::Rect& a, const stage::Rect& b) const {
    const float x = std::max(a.getMinX(), b.getMinX());
    const float y = std::max(a.getMinY(), b.getMinY());
    const float width = std::min(a.getMaxX(), b.getMaxX()) - x;
    const float height = std::min(a.getMaxY(), b.getMaxY()) - y;
    const float scale = stage::Director::getInstance()->getContentScaleFactor();
    return stage::Rect(x * scale, y * scale, width * scale, height * scale);
}

stage::Node* PixelCollision::drawRect(const stage::Rect& rect, const stage::Color4F& colour) const {
    // Undoes the scaling of getIntersection, so its result can be passed in directly.
    const float scale = stage::Director::getInstance()->getContentScaleFactor();
    const stage::Rect inUnits(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                              rect.size.height / scale);
    return RectOutline::create(inUnits, {toByte(colour.r), toByte(colour.g), toByte(colour.b), toByte(colour.a)});
}

AssetRequirements pixelCollisionRequirements() {
    AssetRequirements r;
    r.scene = "PixelCollision";
    // Uses the same constants as the constructor, so the asset check covers the very files it
    // loads.
    r.files = {kSolidColourVertex, kSolidColourFragment};
    return r;
}
