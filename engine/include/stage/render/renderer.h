#pragma once
// The software renderer. A visit queues commands; render() executes them in
// order of global z (stable: equal z keeps queue order). Commands queued
// between a render texture's begin and end form a group that is executed, into
// that texture, at the group's place in the enclosing queue.
//
// State read at execution time: the bound target, the colour mask, each quad's
// program state. So a custom command can change uniforms or read pixels exactly
// between two draws.

#include <cstdint>
#include <memory>
#include <vector>

#include "stage/render/render_command.h"
#include "stage/render/render_target.h"

namespace stage {

class Renderer {
public:
    Renderer();
    ~Renderer();

    void addQuad(const QuadDraw& quad);
    void addCommand(CustomCommand* command);

    // Starts / ends a group drawn into `target` (first clearing it when `clear`).
    void pushGroup(RenderTarget* target, bool clear, Color4B clearColor);
    void popGroup();

    // Executes everything queued so far, then empties the queue.
    void render(RenderTarget* screen);

    // Immediate state, used by commands while the queue runs and by callers between render() calls.
    void setColorMask(bool r, bool g, bool b, bool a);
    void getColorMask(bool out[4]) const;
    RenderTarget* getBoundTarget() const;
    // Reads a rectangle of the bound target (pixels, (0, 0) lower left) as RGBA8, rows bottom
    // first; parts outside the target read as zero.
    void readPixels(int x, int y, int w, int h, std::uint8_t* out) const;

    std::size_t queuedCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace stage
