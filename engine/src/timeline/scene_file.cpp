/*
 * Turns scene files or scene text into node trees and timelines, and lists what a scene file
 * refers to. The create functions get a parsed document, then hand it to SceneBuilder or
 * Timeline::create; a failed read gives null. describe builds no nodes: it walks the document and
 * its nested instances with a Describer, then adds the names, paths and pictures held by the
 * timeline.
 */
#include "stage/timeline/scene_file.h"

#include <algorithm>

#include "stage/platform/log.h"
#include "timeline/scene_builder.h"
#include "timeline/scene_cache.h"

namespace stage {

Node* SceneFile::createNode(const std::string& file) {
    auto doc = loadSceneDocument(file);
    return doc ? SceneBuilder().build(*doc) : nullptr;
}

Timeline* SceneFile::createTimeline(const std::string& file) {
    auto doc = loadSceneDocument(file);
    return doc ? Timeline::create(doc->timeline) : nullptr;
}

namespace {

// Logs the failure here because readSceneDocument only hands back the line. Passing it through
// "%s" keeps a percent sign in the text from being read as a format.
std::shared_ptr<const SceneDocument> readText(const std::string& text, const std::string& name) {
    std::string error;
    auto doc = readSceneDocument(text, name, error);
    if (!doc) logWarning("%s", error.c_str());
    return doc;
}

class Describer {
public:
    explicit Describer(SceneFile::Contents& out) : out_(out) {}

    // Walks one document and, by recursion, the instances in it. stack_ holds the names of the
    // documents now open, so a file that leads back to one of them is still listed but not entered
    // again: for A holding B holding A, the walk stops at the second A.
    void add(const SceneDocument& doc, const std::string& prefix) {
        stack_.push_back(doc.name);
        std::vector<std::string> paths(doc.nodes.size());
        for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
            const NodeSpec& spec = doc.nodes[i];
            // The root of an instance takes the instance's place (and name).
            if (i == 0)
                paths[i] = prefix;
            else {
                // Pre-order guarantees that the parent's path is already filled in. A child "icon"
                // of the outermost root gets "icon"; inside an instance at "panel" it gets
                // "panel/icon".
                const std::string& parent = paths[std::size_t(spec.parent)];
                paths[i] = parent.empty() ? spec.name : parent + "/" + spec.name;
                out_.nodePaths.push_back(paths[i]);
            }
            if (!spec.picture.empty()) reference(spec.picture);
            if (!spec.file.empty()) reference(spec.file);
            // Only nodes of the outermost document get an entry in references; files named by
            // nested instances appear in referencedFiles alone.
            if (stack_.size() == 1) own(spec, i == 0 ? "" : paths[i]);
            if (spec.type == NodeSpec::Type::Instance) {
                auto inner = loadSceneDocument(spec.file);
                if (inner && std::find(stack_.begin(), stack_.end(), inner->name) == stack_.end())
                    add(*inner, paths[i]);
            }
        }
        stack_.pop_back();
    }

    void reference(const std::string& file) {
        if (std::find(out_.referencedFiles.begin(), out_.referencedFiles.end(), file) == out_.referencedFiles.end())
            out_.referencedFiles.push_back(file);
    }

private:
    using Kind = SceneFile::Reference::Kind;

    void own(const NodeSpec& spec, const std::string& path) {
        if (!spec.picture.empty()) out_.references.push_back({Kind::Picture, spec.picture, path, false});
        if (spec.type == NodeSpec::Type::Particle && !spec.file.empty())
            out_.references.push_back({Kind::ParticleFile, spec.file, path, false});
        if (spec.type == NodeSpec::Type::Instance && !spec.file.empty())
            out_.references.push_back({Kind::SceneFile, spec.file, path, false});
    }

    SceneFile::Contents& out_;
    std::vector<std::string> stack_;
};

}  // namespace

Node* SceneFile::createNodeFromText(const std::string& text, const std::string& name) {
    auto doc = readText(text, name);
    return doc ? SceneBuilder().build(*doc) : nullptr;
}

Timeline* SceneFile::createTimelineFromText(const std::string& text, const std::string& name) {
    auto doc = readText(text, name);
    return doc ? Timeline::create(doc->timeline) : nullptr;
}

bool SceneFile::describe(const std::string& file, Contents& out, std::string& error) {
    out = Contents{};
    auto doc = loadSceneDocument(file, &error);
    if (!doc) return false;
    // Checked before the walk, which goes through the nested instances and stores a path for their
    // nodes. On this failure out stays empty.
    if (SceneBuilder::nodeCount(*doc) > SceneBuilder::kMaxNodes) {
        error = "scene file \"" + file + "\" makes more than " + std::to_string(SceneBuilder::kMaxNodes) +
                " nodes once its instances are built";
        return false;
    }
    Describer d(out);
    d.add(*doc, "");
    for (const auto& [name, range] : doc->timeline->animations) out.animations.push_back(name);
    for (const Track& t : doc->timeline->tracks) {
        std::string path;
        for (const std::string& name : t.names) path += (path.empty() ? "" : "/") + name;
        // Several tracks can drive one node, such as position and opacity, so its path is listed
        // once.
        if (std::find(out.trackPaths.begin(), out.trackPaths.end(), path) == out.trackPaths.end())
            out.trackPaths.push_back(path);
        for (const Keyframe& k : t.keys) {
            if (k.picture.empty()) continue;
            d.reference(k.picture);
            // A picture used by several keyframes of one node is listed once. Testing byTrack
            // keeps this entry apart from the node's own use of the same file.
            const bool listed = std::any_of(out.references.begin(), out.references.end(), [&](const Reference& r) {
                return r.byTrack && r.file == k.picture && r.node == path;
            });
            if (!listed) out.references.push_back({Reference::Kind::Picture, k.picture, path, true});
        }
    }
    return true;
}

void SceneFile::clearCache() { clearSceneDocumentCache(); }

}  // namespace stage
