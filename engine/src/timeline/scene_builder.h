#pragma once
// Builds node trees from scene documents: one node per spec, instanced files
// built in place (guarded against a file instancing itself).

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/core/ref.h"
#include "stage/render/texture.h"
#include "stage/scene/node.h"
#include "timeline/scene_document.h"

namespace stage {

class SceneBuilder {
public:
    // The most nodes one tree may have once its instances are built: far more
    // than any scene of the game needs, far fewer than a handful of files
    // instancing each other ten times over would make.
    static constexpr std::size_t kMaxNodes = 20000;

    // The tree of `doc` (auto-released); null, logged, when it would have
    // more than kMaxNodes nodes.
    Node* build(const SceneDocument& doc);
    // The nodes the tree of `doc` would have, counted up to just past kMaxNodes.
    static std::size_t nodeCount(const SceneDocument& doc);

private:
    Node* makeNode(const SceneDocument& doc, const NodeSpec& spec);
    Node* makeInstance(const SceneDocument& doc, const NodeSpec& spec);
    Texture2D* picture(const std::string& file);

    std::vector<std::string> building_;  // documents being built, outermost first
    // Pictures looked up once per build (null: missing); a big file reuses a few pictures many times.
    std::unordered_map<std::string, RefPtr<Texture2D>> pictures_;
};

}  // namespace stage
