#pragma once
// A node that draws a rectangle of a texture. Its content size is the size of
// that rectangle; the default anchor point is the centre.

#include <string>

#include "stage/render/blend.h"
#include "stage/render/program.h"
#include "stage/render/texture.h"
#include "stage/scene/node.h"

namespace stage {

class Sprite : public Node {
public:
    // A sprite without a picture (draws nothing).
    static Sprite* create();
    // From a picture looked up through the search paths (or a full path);
    // null when the file is missing or undecodable.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);

    // Replaces the picture and takes its full rectangle and size. A missing
    // file leaves the sprite unchanged (and is logged).
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // The program state the sprite is drawn with (the standard sprite program by default).
    void setProgramState(ProgramState* state);
    void setProgram(Program* program);
    ProgramState* getProgramState() const { return programState_.get(); }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) override;

protected:
    Sprite();
    bool initWithTexture(Texture2D* texture);

private:
    RefPtr<Texture2D> texture_;
    Rect textureRect_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<ProgramState> programState_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace stage
