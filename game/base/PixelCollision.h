#pragma once
// Pixel-exact hit tests: the sprites are drawn into an off-screen target and
// the pixels read back. One instance per process, made on first request.
// Main thread only: the tests draw and read back at once.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/render/render_command.h"
#include "stage/scene/node.h"

namespace stage {
class Program;
class RenderTexture;
class Renderer;
class Sprite;
}  // namespace stage

class PixelCollision {
public:
    // Reads a rectangle of the bound frame buffer when the render queue reaches it.
    class PixelReaderNode : public stage::Node {
    public:
        // Null when the node cannot be initialised.
        static PixelReaderNode* create(const stage::Vec2& point);

        void setReadPoint(const stage::Vec2& point) { readPoint = point; }
        const stage::Vec2& getReadPoint() const { return readPoint; }
        // Grows the buffer when the new rectangle needs more room; never shrinks it.
        void setReadSize(const stage::Size& size);
        const stage::Size& getReadSize() const { return readSize; }
        std::uint8_t* getPixelBuffer() const { return pixelBuffer.get(); }
        std::size_t getBufferBytes() const { return bufferBytes; }

        void draw(stage::Renderer* renderer, const stage::AffineTransform& transform, std::uint8_t opacity,
                  stage::Color3B color) override;
        // Reads readSize pixels at readPoint (RGBA8, rows bottom first) into the buffer.
        void onDraw();

    protected:
        explicit PixelReaderNode(const stage::Vec2& point);

    private:
        stage::CustomCommand readCommand;
        stage::Vec2 readPoint;
        stage::Size readSize;
        std::unique_ptr<std::uint8_t[]> pixelBuffer;
        std::size_t bufferBytes = 0;
    };

    static PixelCollision* getInstance();
    static void destroyInstance();

    // Whether `point` (in the space of the sprite's parent, or world space for a
    // sprite without one) lies on a pixel of the sprite with a non-zero red component.
    bool collidesWithPoint(stage::Sprite* sprite, const stage::Vec2& point);
    // Bounding boxes first; when `pixelPerfect`, whether a drawn pixel of each covers one spot.
    // Afterwards both sprites carry the standard sprite program and blending.
    bool collidesWithSprite(stage::Sprite* first, stage::Sprite* second, bool pixelPerfect);
    bool collidesWithSprite(stage::Sprite* first, stage::Sprite* second);

    // Overlap of two world rectangles, in device pixels.
    stage::Rect getIntersection(const stage::Rect& a, const stage::Rect& b) const;
    // Queues `command` (the colour uniforms) and the sprite drawn in solid red
    // (first) or blue with additive blending; returns its former position.
    stage::Vec2 renderSprite(stage::Sprite* sprite, stage::CustomCommand& command, bool isFirst);
    void resetSprite(stage::Sprite* sprite, const stage::Vec2& position);
    // Debugging aid: an outline of `rect` (device pixels), not added anywhere.
    stage::Node* drawRect(const stage::Rect& rect, const stage::Color4F& colour) const;

    // Whether one of the first `pixelCount` RGBA pixels is red and blue at once
    // with an alpha above 50.
    static bool hasOverlapPixel(const std::uint8_t* pixels, std::size_t pixelCount);

    stage::Program* getSolidColourProgram() const { return solidColourProgram.get(); }
    stage::RenderTexture* getOffscreenTarget() const { return offscreenTarget.get(); }
    PixelReaderNode* getPixelReader() const { return pixelReader.get(); }

    virtual ~PixelCollision();

private:
    PixelCollision();
    PixelCollision(const PixelCollision&) = delete;
    PixelCollision& operator=(const PixelCollision&) = delete;

    stage::RefPtr<stage::Program> solidColourProgram;
    stage::RefPtr<stage::RenderTexture> offscreenTarget;
    stage::RefPtr<PixelReaderNode> pixelReader;

    static PixelCollision* instance;
};
