/*
 * Makes sprites whose content size follows the part of the texture they show. Picture names go
 * through the director's texture cache, and the texture found ends up in setTexture, which resets
 * the rect and with it the size. A picture that cannot be loaded gives no sprite on creation, but
 * leaves an existing sprite unchanged.
 */
#include "stage/scene/sprite.h"

#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"

namespace stage {

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite* Sprite::create() {
    auto* s = new Sprite;
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* s = new Sprite;
    if (!s->initWithTexture(texture)) {
        // Not yet autoreleased, so it is deleted directly.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) {
        logWarning("Sprite: picture \"%s\" not found; picture unchanged", file.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    // A rect chosen earlier is lost here; set a partial rect after the texture.
    texture_ = texture;
    if (texture)
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    else
        setTextureRect(Rect::ZERO);
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setProgramState(ProgramState* state) { programState_ = state; }

void Sprite::setProgram(Program* program) { programState_ = program ? ProgramState::create(program) : nullptr; }

}  // namespace stage
