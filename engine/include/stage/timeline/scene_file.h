#pragma once
// Scene files (".csb", JSON text; format in docs/scene-format.md): a node tree
// and a timeline of named animations over property tracks.
//
// Every load parses the file again (cached parse trees are fine) and gives an
// independent tree or timeline. A malformed file gives null and one log line
// naming the file, line and reason; a missing picture gives a sprite with no
// picture.

#include <string>
#include <vector>

#include "stage/scene/node.h"
#include "stage/timeline/timeline.h"

namespace stage {

class SceneFile {
public:
    // The node tree of `file` (looked up through the search paths); null on failure.
    static Node* createNode(const std::string& file);
    // A new timeline of `file`; null on failure. Attach it with node->runAction(timeline).
    static Timeline* createTimeline(const std::string& file);

    // What a file offers, for the asset checker: every node path ("a/b/c") and animation name.
    struct Contents {
        std::vector<std::string> nodePaths;
        std::vector<std::string> animations;
        std::vector<std::string> referencedFiles;  // pictures, particle files and instanced scene files
    };
    static bool describe(const std::string& file, Contents& out, std::string& error);

    // Drops cached parse trees (tests, asset reloads).
    static void clearCache();
};

}  // namespace stage
