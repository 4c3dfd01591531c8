#pragma once
// The path of a rubbing tool: from where it is picked up into `area`, then
// back and forth across the middle of the area for `moves` moves.

#include <vector>

#include "stage/math/geometry.h"

namespace stage {
class Node;
}

std::vector<stage::Vec2> rubPath(stage::Vec2 from, const stage::Node* area, int moves);
