#pragma once
// The named nodes of an activity's scene file, declared once: for each, the
// scene member that holds it, its path below the file's root, its kind (the
// member's type) and whether the scene can do without it. ActivityScene finds
// the nodes from the declaration at creation, before initSceneNodes, and the
// scene's asset requirements list the same paths.
//
//   const SceneNodes& GamePlaySceneShoping::nodes() {
//       static const SceneNodes declared = SceneNodes::Of<GamePlaySceneShoping>(NodeNeed::Optional)
//           .node(&GamePlaySceneShoping::dropZone, "touchLoc")
//           .node(&GamePlaySceneShoping::indiParticle, "bg/indi")      // a ParticleSystem member
//           .numbered(&GamePlaySceneShoping::shelfItems, "bg/item_");  // "bg/item_0" … one per element
//       return declared;
//   }

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/NumberedName.h"
#include "stage/core/ref.h"
#include "stage/scene/node.h"

class ActivityScene;

// A needed node that is missing (or of another kind) fails the scene's
// creation; an optional one leaves its member null, and the steps that use it
// do nothing.
enum class NodeNeed { Needed, Optional };

class SceneNodes {
public:
    struct Entry {
        std::string path;  // "a/b": child "b" of child "a" of the file's root
        NodeNeed need;
        // Puts `node` into the scene's member; false when it is not of the member's kind.
        std::function<bool(ActivityScene& scene, stage::Node* node)> store;
    };

    // The declaration of scene class S, entry by entry.
    template <class S> class Of;

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const Entry& e : entries_) out.push_back(e.path);
        return out;
    }

private:
    std::vector<Entry> entries_;
};

template <class S> class SceneNodes::Of {
public:
    // `need` is what entries that do not say otherwise get.
    explicit Of(NodeNeed need = NodeNeed::Needed) : need_(need) {}

    template <class T> Of& node(stage::RefPtr<T> S::*member, std::string path) { return node(member, path, need_); }
    template <class T> Of& node(stage::RefPtr<T> S::*member, std::string path, NodeNeed need) {
        add<T>(std::move(path), need, [member](S& scene, T* node) { scene.*member = node; });
        return *this;
    }

    // One entry per element i of the member array, at prefix + i.
    template <class T, std::size_t N> Of& numbered(stage::RefPtr<T> (S::*member)[N], const std::string& prefix) {
        for (std::size_t i = 0; i < N; ++i)
            add<T>(numberedName(prefix, long(i)), need_, [member, i](S& scene, T* node) { (scene.*member)[i] = node; });
        return *this;
    }

    // One entry per element i of the member array, at paths[i].
    template <class T, std::size_t N>
    Of& each(stage::RefPtr<T> (S::*member)[N], const std::array<const char*, N>& paths) {
        for (std::size_t i = 0; i < N; ++i)
            add<T>(paths[i], need_, [member, i](S& scene, T* node) { (scene.*member)[i] = node; });
        return *this;
    }

    operator SceneNodes() const { return nodes_; }

private:
    template <class T, class Put> void add(std::string path, NodeNeed need, Put put) {
        nodes_.entries_.push_back({std::move(path), need, [put](ActivityScene& scene, stage::Node* node) {
                                       T* typed = dynamic_cast<T*>(node);
                                       if (!typed) return false;
                                       put(static_cast<S&>(scene), typed);
                                       return true;
                                   }});
    }

    NodeNeed need_;
    SceneNodes nodes_;
};
