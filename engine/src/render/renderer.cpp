/*
 * Queues quads, callbacks and nested groups, then carries them out in depth order when render is
 * called. New items go into the innermost open group, and pushGroup and popGroup move that point.
 * Running a group makes its target the bound one, turns quads into operations recorded on that
 * target, and calls commands, which may read the bound target back or queue more work for the next
 * render.
 */
#include "stage/render/renderer.h"

#include <algorithm>
#include <cstring>

#include "pending_draws.h"
#include "quad_setup.h"
#include "stage/platform/log.h"

namespace stage {

namespace {

struct Item {
    enum class Kind : std::uint8_t { Quad, Command, Group };
    Kind kind;
    float z;
    std::uint32_t index;  // into the queue's quads, commands or groups
};

// The target is a bare pointer; keepAlive holds a reference to its owner until the queue is reset.
struct Group {
    RenderTarget* target = nullptr;
    bool clear = false;
    Color4B clearColor;
    RefPtr<Ref> keepAlive;
    std::vector<Item> items;
};

// Everything queued since the last render(). Kept for reuse so a frame
// allocates nothing once the vectors have grown.
struct Queue {
    std::vector<QuadDraw> quads;
    std::vector<CustomCommand*> commands;
    std::vector<Group> groups = std::vector<Group>(1);  // [0] is the top level; only the first `usedGroups` are live
    std::size_t usedGroups = 1;
    std::vector<std::uint32_t> open{0};  // groups being filled, innermost last

    // The reference is into a vector that pushGroup can grow, so don't hold it across that call.
    Group& current() { return groups[open.back()]; }
    std::size_t count() const { return quads.size() + commands.size() + (usedGroups - 1); }
    // Clearing keeps the capacity of the vectors. It also releases the keepAlive references and
    // closes groups left open.
    void reset() {
        quads.clear();
        commands.clear();
        for (std::size_t i = 0; i < usedGroups; ++i) {
            groups[i].items.clear();
            groups[i].keepAlive.reset();
            groups[i].target = nullptr;
            groups[i].clear = false;
        }
        usedGroups = 1;
        open.assign(1, 0);
    }
};

}  // namespace

struct Renderer::Impl {
    Queue queue;
    std::vector<Queue> spare;  // queues taken out by render(), kept for their capacity
    bool mask[4] = {true, true, true, true};
    RenderTarget* bound = nullptr;

    // Runs one group and, by recursion, those inside it. A nested group is sorted as a single item
    // of its parent, so its contents never mix with the parent's by depth.
    void execute(Queue& q, std::uint32_t groupIndex, RenderTarget* target) {
        Group& group = q.groups[groupIndex];
        RenderTarget* const outer = bound;
        bound = target;
        if (group.clear && target) target->pending().markClear(group.clearColor);
        auto byZ = [](const Item& a, const Item& b) { return a.z < b.z; };
        // Equal depths keep their queue order: depths 2, 0, 2 run as second, first, third. The
        // check spares sorted groups the buffer a stable sort may allocate.
        if (!std::is_sorted(group.items.begin(), group.items.end(), byZ))
            std::stable_sort(group.items.begin(), group.items.end(), byZ);
        for (const Item& item : group.items) {
            switch (item.kind) {
                case Item::Kind::Quad: {
                    // Without a target quads are dropped, but commands and nested groups still
                    // run.
                    if (!target) break;
                    raster::Op op;
                    // The mask is read now, not when the quad was queued, so a command that
                    // changes it affects the quads run after it.
                    if (raster::setUp(q.quads[item.index], *target, mask, op))
                        target->pending().record(*target, std::move(op));
                    break;
                }
                case Item::Kind::Command: {
                    CustomCommand* command = q.commands[item.index];
                    if (command->func) command->func();
                    break;
                }
                case Item::Kind::Group:
                    execute(q, item.index, q.groups[item.index].target);
                    break;
            }
        }
        // Puts the parent's target back for the items that follow the nested group.
        bound = outer;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::addQuad(const QuadDraw& quad) {
    Queue& q = impl_->queue;
    q.current().items.push_back({Item::Kind::Quad, quad.globalZ, std::uint32_t(q.quads.size())});
    q.quads.push_back(quad);
}

// Only the pointer is queued, so the command must stay alive until render has run it.
void Renderer::addCommand(CustomCommand* command) {
    if (!command) return;
    Queue& q = impl_->queue;
    q.current().items.push_back({Item::Kind::Command, command->getGlobalZ(), std::uint32_t(q.commands.size())});
    q.commands.push_back(command);
}

void Renderer::pushGroup(RenderTarget* target, bool clear, Color4B clearColor, float globalZ, Ref* keepAlive) {
    Queue& q = impl_->queue;
    const auto index = std::uint32_t(q.usedGroups++);
    // Slots left from earlier renders are reused; their item lists were emptied by the reset.
    if (q.groups.size() < q.usedGroups) q.groups.emplace_back();
    Group& g = q.groups[index];
    g.target = target;
    g.clear = clear;
    g.clearColor = clearColor;
    g.keepAlive = keepAlive;
    // Must come before the group is opened. Otherwise it would be listed inside itself and execute
    // would recurse without end.
    q.current().items.push_back({Item::Kind::Group, globalZ, index});
    q.open.push_back(index);
}

void Renderer::popGroup() {
    Queue& q = impl_->queue;
    // The first entry is the top level, which has to stay open for current() to work.
    if (q.open.size() <= 1) {
        logWarning("Renderer: popGroup without an open group ignored");
        return;
    }
    q.open.pop_back();
}

void Renderer::render(RenderTarget* screen) {
    Impl& im = *impl_;
    if (im.queue.open.size() > 1)
        logWarning("Renderer: %zu group(s) left open at render; closed", im.queue.open.size() - 1);
    // Take the queue out: commands queued while it runs wait for the next render().
    Queue q;
    if (!im.spare.empty()) {
        q = std::move(im.spare.back());
        im.spare.pop_back();
    }
    // The live queue is now an empty one, so commands can add to it without disturbing the vectors
    // being walked.
    std::swap(q, im.queue);
    im.execute(q, 0, screen);
    q.reset();
    im.spare.push_back(std::move(q));
    // A frame resolves at its end.
    if (screen && screen->resolveOnRender && !screen->inFrame()) screen->resolve();
}

void Renderer::setColorMask(bool r, bool g, bool b, bool a) {
    impl_->mask[0] = r;
    impl_->mask[1] = g;
    impl_->mask[2] = b;
    impl_->mask[3] = a;
}

void Renderer::getColorMask(bool out[4]) const { std::memcpy(out, impl_->mask, sizeof impl_->mask); }

RenderTarget* Renderer::getBoundTarget() const { return impl_->bound; }

void Renderer::readPixels(int x, int y, int w, int h, std::uint8_t* out) const {
    if (w <= 0 || h <= 0 || !out) return;
    // A target is bound only while a group runs, so a call from outside a command gets zeros.
    if (!impl_->bound) {
        std::memset(out, 0, std::size_t(w) * h * 4);
        return;
    }
    impl_->bound->pending().read(*impl_->bound, x, y, w, h, out);
}

std::size_t Renderer::queuedCount() const { return impl_->queue.count(); }

}  // namespace stage
