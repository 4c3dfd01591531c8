#pragma once
// A scene file as read from its text: the node tree as a flat list in
// pre-order (parents before children) and the timeline data. Documents are
// immutable once read; the cache of SceneFile shares them between loads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stage/math/geometry.h"
#include "timeline/timeline_data.h"

namespace stage {

struct NodeSpec {
    enum class Type : std::uint8_t { Node, Sprite, Particle, Button, Instance };
    // Which properties the file gives; the others keep the node's defaults
    // (for an instance: the values of the instanced file's root).
    enum Given : std::uint32_t {
        kName = 1u << 0,
        kTag = 1u << 1,
        kPosition = 1u << 2,
        kAnchor = 1u << 3,
        kSize = 1u << 4,
        kScaleX = 1u << 5,
        kScaleY = 1u << 6,
        kRotation = 1u << 7,
        kVisible = 1u << 8,
        kOpacity = 1u << 9,
        kColor = 1u << 10,
        kZ = 1u << 11,
        kGlobalZ = 1u << 12,
    };

    Type type = Type::Node;
    std::uint32_t given = 0;
    int parent = -1;  // index in SceneDocument::nodes; -1 for the root
    std::string name;
    int tag = -1;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    bool visible = true;
    std::uint8_t opacity = 255;
    Color3B color;
    int z = 0;
    float globalZ = 0;
    std::string picture;  // sprite, button
    std::string file;     // particle file or instanced scene file
};

struct SceneDocument {
    std::string name;             // full path (or the name given for text)
    std::vector<NodeSpec> nodes;  // pre-order; nodes[0] is the root
    std::shared_ptr<const Timeline::Data> timeline;
};

// Reads a scene file's text. Null on failure, with `error` set to the log line.
std::shared_ptr<const SceneDocument> readSceneDocument(std::string_view text, const std::string& name,
                                                       std::string& error);

}  // namespace stage
