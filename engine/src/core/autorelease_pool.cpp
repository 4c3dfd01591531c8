#include <vector>

#include "stage/core/ref.h"

namespace stage {

namespace {
std::vector<Ref*>& pending() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void AutoreleasePool::add(Ref* object) {
    if (object) pending().push_back(object);
}

void AutoreleasePool::drain() {
    // Swap first: releases may autorelease new objects, which wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(pending());
    for (Ref* object : batch) object->release();
    if (pending().empty()) {
        batch.clear();
        pending().swap(batch);  // keeps the capacity for the next frame
    }
}

std::size_t AutoreleasePool::pendingCount() { return pending().size(); }

}  // namespace stage
