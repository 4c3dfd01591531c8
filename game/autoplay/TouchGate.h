#pragma once
// Whether the running scene takes a finger now: scenes refuse touches while
// the game's touch gate is closed, and the ad-loading overlay takes every
// touch while it covers a scene, so an autoplayer waits for both instead of
// tapping into the void.

namespace stage {
class Node;
}

bool sceneTouchOpen();
// The gate is open and no ad-loading overlay covers `layer` (a scene's layer).
bool sceneTakesTouches(const stage::Node* layer);
