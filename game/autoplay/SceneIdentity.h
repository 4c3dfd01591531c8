#pragma once
// Which scene is running, by the class of its layer, and finding nodes in it.

#include <string>

namespace stage {
class Node;
class Scene;
}  // namespace stage

// The scene's own layer: its first child that is a layer; null when none.
stage::Node* sceneLayerOf(const stage::Scene* scene);
// The class of a node's dynamic type, demangled ("MainMenu"); "" for null.
std::string classNameOf(const stage::Node* node);
// The scene's name for progress lines and traces: the class of its layer.
std::string sceneNameOf(const stage::Scene* scene);

// The first node called `name` below `root`, breadth first (nearest wins); null when none.
stage::Node* findDescendant(const stage::Node* root, const std::string& name);
// The first direct child of `parent` whose class is `className`; null when none.
stage::Node* findChildOfClass(const stage::Node* parent, const std::string& className);
