/*
 * Walks the running scene's tree, parents before children, and folds what it reads into one 64-bit
 * number. Node and texture addresses go in too, so marks can be compared within one process but
 * not between runs.
 */
#include "game_state_mark.h"

#include <bit>
#include <cstring>

#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/scene/node.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"

namespace vcplay {

namespace {

struct Mix {
    std::uint64_t h = 0x84222325cbf29ce4ull;
    // The old value feeds into each step, so the order of the values matters, not just which ones
    // occur.
    void add(std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull + (h >> 29); }
    void add(float f) { add(std::uint64_t(std::bit_cast<std::uint32_t>(f))); }
    void add(const void* p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
};

void addNode(Mix& m, const stage::Node* n) {
    m.add(n);
    m.add(n->getPosition().x);
    m.add(n->getPosition().y);
    m.add(n->getContentSize().width);
    m.add(n->getContentSize().height);
    m.add(n->getScaleX());
    m.add(n->getScaleY());
    m.add(n->getRotation());
    // Packs three values into one: visibility in bit 0, opacity from bit 1, order from bit 9.
    // Visible, opacity 255 and order 2 give 1 + 510 + 1024 = 1535. The 32-bit cast keeps a
    // negative order from filling the upper bits.
    m.add(std::uint64_t(n->isVisible()) | std::uint64_t(n->getOpacity()) << 1 |
          std::uint64_t(std::uint32_t(n->getLocalZOrder())) << 9);
    m.add(std::uint64_t(n->getNumberOfRunningActions()));
    if (const auto* sprite = dynamic_cast<const stage::Sprite*>(n)) {
        m.add(sprite->getTexture());
        const stage::Rect& r = sprite->getTextureRect();
        m.add(r.origin.x);
        m.add(r.origin.y);
        m.add(r.size.width);
        m.add(r.size.height);
    }
    m.add(std::uint64_t(n->getChildrenCount()));
    for (const stage::Node* child : n->getChildren()) addNode(m, child);
}

}  // namespace

std::uint64_t gameStateMark() {
    Mix m;
    m.add(std::uint64_t(stage::AudioEngine::getInstance()->events().size()));
    if (const stage::Scene* scene = stage::Director::getInstance()->getRunningScene()) addNode(m, scene);
    return m.h;
}

}  // namespace vcplay
