/*
 * Names the running scene by the class of its layer and searches the node tree for the
 * autoplayers. sceneNameOf builds on sceneLayerOf and classNameOf, and findChildOfClass compares
 * the same demangled names. The searches return pointers to nodes the tree holds, or null.
 */
#include "autoplay/SceneIdentity.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <typeinfo>

#include "stage/scene/layer.h"
#include "stage/scene/scene.h"

stage::Node* sceneLayerOf(const stage::Scene* scene) {
    if (!scene) return nullptr;
    for (stage::Node* child : scene->getChildren())
        if (dynamic_cast<stage::Layer*>(child)) return child;
    return nullptr;
}

std::string classNameOf(const stage::Node* node) {
    if (!node) return "";
    const char* mangled = typeid(*node).name();
    int status = 0;
    // With no buffer passed in, the result is allocated with malloc, so it is copied into `name`
    // before the free below. On failure the mangled name is used and free gets null, which it
    // accepts.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

std::string sceneNameOf(const stage::Scene* scene) {
    stage::Node* layer = sceneLayerOf(scene);
    if (layer) return classNameOf(layer);
    return scene ? classNameOf(scene) : "";
}

stage::Node* findDescendant(const stage::Node* root, const std::string& name) {
    if (!root) return nullptr;
    std::deque<const stage::Node*> queue{root};
    while (!queue.empty()) {
        const stage::Node* n = queue.front();
        queue.pop_front();
        for (stage::Node* child : n->getChildren()) {
            // Children are tested as they are queued, so `root` itself never matches, even if it
            // has the name.
            if (child->getName() == name) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

stage::Node* findChildOfClass(const stage::Node* parent, const std::string& className) {
    if (!parent) return nullptr;
    for (stage::Node* child : parent->getChildren())
        if (classNameOf(child) == className) return child;
    return nullptr;
}
