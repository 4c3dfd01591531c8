#pragma once
// Scene files (".csb", JSON text; format in docs/scene-format.md): a node tree
// and a timeline of named animations over property tracks.
//
// Each file is parsed once (the parse is cached by full path) and every load
// builds an independent tree or timeline from it. A malformed file gives null
// and one log line naming the file, line and reason; a missing picture gives a
// sprite with no picture; an instanced file that does not load (or instances
// itself) gives an empty node; each of these is logged.

#include <string>
#include <vector>

#include "stage/scene/node.h"
#include "stage/timeline/timeline.h"

namespace stage {

class SceneFile {
public:
    // The node tree of `file` (looked up through the search paths), auto-released; null on failure.
    static Node* createNode(const std::string& file);
    // A new timeline of `file`, auto-released; null on failure. Attach it with node->runAction(timeline).
    static Timeline* createTimeline(const std::string& file);

    // The same from text held in memory (not cached); `name` stands for the file in log lines.
    static Node* createNodeFromText(const std::string& text, const std::string& name);
    static Timeline* createTimelineFromText(const std::string& text, const std::string& name);

    // What a file offers, for the asset checker: every node path below the root
    // ("a/b/c", instanced files included) and animation name.
    struct Reference {
        enum class Kind { Picture, ParticleFile, SceneFile };
        Kind kind = Kind::Picture;
        std::string file;  // as written
        std::string node;  // the path of the node that names it ("" = the root); a track's path for its pictures
        bool byTrack = false;
    };
    struct Contents {
        std::vector<std::string> nodePaths;
        std::vector<std::string> animations;
        std::vector<std::string> referencedFiles;  // pictures, particle files and instanced scene files
        // What this file itself names (not the files it instances), in file order.
        std::vector<Reference> references;
        // The node paths the timeline's tracks address ("" = the root), each once.
        std::vector<std::string> trackPaths;
    };
    // False with `error` (the log line's text) when the file is missing or malformed.
    static bool describe(const std::string& file, Contents& out, std::string& error);

    // Drops cached parse trees (tests, asset reloads).
    static void clearCache();
};

}  // namespace stage
