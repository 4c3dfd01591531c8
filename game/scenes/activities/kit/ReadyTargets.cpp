/*
 * Keeps a table of touch targets indexed by the scene's own ids, each with a ready flag and the
 * shake now running on its node. makeReady moves readiness within one sequence and starts the
 * shake, and use ends both. The searches scan ids upwards, so the lowest match wins. Apart from
 * add, the methods that take a target id look it up through entry(), so an unknown id is ignored
 * or answers false or null.
 */
#include "scenes/activities/kit/ReadyTargets.h"

#include "scenes/activities/ActivityScene.h"
#include "stage/action/action.h"
#include "stage/scene/node.h"

const ReadyTargets::Entry* ReadyTargets::entry(int id) const {
    // Ids may be declared with gaps: after add(5) alone, slots 0 to 4 exist but still count as
    // unknown.
    if (id < 0 || id >= int(entries_.size()) || !entries_[std::size_t(id)].declared) return nullptr;
    return &entries_[std::size_t(id)];
}

ReadyTargets::Entry* ReadyTargets::entry(int id) {
    return const_cast<Entry*>(static_cast<const ReadyTargets*>(this)->entry(id));
}

void ReadyTargets::add(int id, const Target& target) {
    if (id < 0) return;
    // Growing the vector can move its entries, so a pointer got from entry() must not be kept
    // across add.
    if (id >= int(entries_.size())) entries_.resize(std::size_t(id) + 1);
    Entry& e = entries_[std::size_t(id)];
    e = Entry{};
    e.declared = true;
    e.target = target;
    e.node = target.node;
    e.drop = target.drop;
}

void ReadyTargets::makeReady(int id) {
    Entry* e = entry(id);
    if (!e) return;
    for (Entry& other : entries_)
        if (&other != e && other.declared && other.ready && other.target.sequence == e->target.sequence) {
            other.ready = false;
            stopShaking(int(&other - entries_.data()));
        }
    e->ready = true;
    shake(id);
}

void ReadyTargets::use(int id) {
    Entry* e = entry(id);
    if (!e) return;
    e->ready = false;
    stopShaking(id);
}

void ReadyTargets::stopShaking(int id) {
    Entry* e = entry(id);
    if (!e || !e->shaking) return;
    if (e->node) e->node->stopAction(e->shaking.get());
    e->shaking = nullptr;
}

void ReadyTargets::shake(int id) {
    Entry* e = entry(id);
    if (!e || !e->node || e->target.shake.duration <= 0) return;
    // Ending the old shake first keeps a repeated call from leaving two on the node with only the
    // newer one remembered.
    stopShaking(id);
    const Shake& s = e->target.shake;
    e->shaking = scene_.shakeNodeEase(e->node.get(), s.dx, s.dy, s.duration);
}

bool ReadyTargets::isReady(int id) const {
    const Entry* e = entry(id);
    return e && e->ready;
}

bool ReadyTargets::accepts(int id) const {
    const Entry* e = entry(id);
    return e && (e->ready || e->target.hinted);
}

int ReadyTargets::firstReady(int skip) const {
    for (int id = 0; id < int(entries_.size()); ++id)
        if (id != skip && isReady(id)) return id;
    return -1;
}

int ReadyTargets::touched(stage::Touch* touch, int skip) const {
    const stage::Vec2 design = scene_.touchInDesign(touch);
    const stage::Vec2 layer = scene_.touchInLayer(touch);
    for (int id = 0; id < int(entries_.size()); ++id) {
        if (id == skip || !accepts(id)) continue;
        const Entry& e = entries_[std::size_t(id)];
        if (!e.node) continue;
        const bool hit = e.target.hit == Hit::DesignPoint ? e.node->getBoundingBox().containsPoint(design)
                                                          : scene_.hitInLayer(e.node.get(), layer);
        if (hit) return id;
    }
    return -1;
}

stage::Node* ReadyTargets::node(int id) const {
    const Entry* e = entry(id);
    return e ? e->node.get() : nullptr;
}

stage::Node* ReadyTargets::dropFor(const stage::Node* node) const {
    const Entry* found = nullptr;
    // Targets may share a node: if ids 2 and 5 do and only 5 is ready, 5 replaces 2; with neither
    // ready, 2 stays.
    for (const Entry& e : entries_)
        if (e.declared && node && e.node.get() == node && (!found || (e.ready && !found->ready))) found = &e;
    return found ? found->drop.get() : nullptr;
}
