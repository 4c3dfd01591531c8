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
    // The group sits at `globalZ` in the enclosing queue; `keepAlive` (the
    // target's owner) is retained until the group has been executed.
    void pushGroup(RenderTarget* target, bool clear, Color4B clearColor, float globalZ = 0, Ref* keepAlive = nullptr);
    void popGroup();

    // Executes everything queued so far into `screen` (null: quads outside a
    // group are dropped, commands and groups still run), then empties the
    // queue and brings the screen's pixels up to date. Groups left open are
    // closed. May be called from a running command: the inner call executes
    // what was queued since and restores the bound target.
    void render(RenderTarget* screen);

    // Immediate state, used by commands while the queue runs and by callers between render() calls.
    void setColorMask(bool r, bool g, bool b, bool a);
    void getColorMask(bool out[4]) const;
    // The target commands run against: the group's target or the screen while
    // the queue runs, null between render() calls.
    RenderTarget* getBoundTarget() const;
    // Reads a rectangle of the bound target (pixels, (0, 0) lower left) as RGBA8, rows bottom
    // first; parts outside the target (or with no target bound) read as zero.
    void readPixels(int x, int y, int w, int h, std::uint8_t* out) const;

    std::size_t queuedCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace stage
