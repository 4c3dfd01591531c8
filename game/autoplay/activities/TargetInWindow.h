#pragma once
// Whether a node's box lies inside the 640 × 960 window: a target still
// sliding in from outside is not touched yet (its box answers wherever it is).

namespace stage {
class Node;
}

bool insideWindow(const stage::Node* node);
