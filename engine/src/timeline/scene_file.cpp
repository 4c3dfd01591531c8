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

std::shared_ptr<const SceneDocument> readText(const std::string& text, const std::string& name) {
    std::string error;
    auto doc = readSceneDocument(text, name, error);
    if (!doc) log("%s", error.c_str());
    return doc;
}

class Describer {
public:
    explicit Describer(SceneFile::Contents& out) : out_(out) {}

    void add(const SceneDocument& doc, const std::string& prefix) {
        stack_.push_back(doc.name);
        std::vector<std::string> paths(doc.nodes.size());
        for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
            const NodeSpec& spec = doc.nodes[i];
            // The root of an instance takes the instance's place (and name).
            if (i == 0)
                paths[i] = prefix;
            else {
                const std::string& parent = paths[std::size_t(spec.parent)];
                paths[i] = parent.empty() ? spec.name : parent + "/" + spec.name;
                out_.nodePaths.push_back(paths[i]);
            }
            if (!spec.picture.empty()) reference(spec.picture);
            if (!spec.file.empty()) reference(spec.file);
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
    Describer d(out);
    d.add(*doc, "");
    for (const auto& [name, range] : doc->timeline->animations) out.animations.push_back(name);
    for (const Track& t : doc->timeline->tracks)
        for (const Keyframe& k : t.keys)
            if (!k.picture.empty()) d.reference(k.picture);
    return true;
}

void SceneFile::clearCache() { clearSceneDocumentCache(); }

}  // namespace stage
