/*
 * Turns a parsed scene document into a tree of nodes. build() is entered for the outermost
 * document, where it checks the node budget and preloads the pictures, and again through
 * makeNode() and makeInstance() for each document built in place inside it. building_ holds the
 * chain of documents in progress: it tells these two cases apart and stops circles and overly deep
 * chains. A picture, particle file or instance that cannot be used is logged and leaves a bare
 * node, so the rest of the tree is still built.
 */
#include "timeline/scene_builder.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "stage/director/director.h"
#include "stage/particles/particle_system.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/sprite.h"
#include "stage/ui/button.h"
#include "timeline/scene_cache.h"

namespace stage {

namespace {

// Far deeper than any real nesting of instances; stops a chain of files before the stack does.
constexpr std::size_t kMaxInstanceDepth = 32;

std::string describeNode(const SceneDocument& doc, const NodeSpec& spec) {
    return "scene file \"" + doc.name + "\": node \"" + spec.name + "\"";
}

// Sets the properties whose bit is in `given` and leaves the others as they are. For an instance,
// `n` is the root of the inner file with that file's own values already applied: an outer spec
// that gives just a position keeps the inner scale, and its position replaces the inner one rather
// than adding to it.
void applyGiven(Node* n, const NodeSpec& s) {
    using G = NodeSpec;
    if (s.given & G::kName) n->setName(s.name);
    if (s.given & G::kTag) n->setTag(s.tag);
    if (s.given & G::kAnchor) n->setAnchorPoint(s.anchor);
    if (s.given & G::kSize) n->setContentSize(s.size);
    if (s.given & G::kPosition) n->setPosition(s.position);
    if (s.given & G::kScaleX) n->setScaleX(s.scaleX);
    if (s.given & G::kScaleY) n->setScaleY(s.scaleY);
    if (s.given & G::kRotation) n->setRotation(s.rotation);
    if (s.given & G::kVisible) n->setVisible(s.visible);
    if (s.given & G::kOpacity) n->setOpacity(s.opacity);
    if (s.given & G::kColor) n->setColor(s.color);
    if (s.given & G::kZ) n->setLocalZOrder(s.z);
    if (s.given & G::kGlobalZ) n->setGlobalZOrder(s.globalZ);
}

// Every picture `doc` and the files it instances name, each file visited once.
void collectPictures(const SceneDocument& doc, std::set<std::string>& visited, std::set<std::string>& pictures) {
    // A name already in the set ends the walk, also for files that instance each other in a
    // circle.
    if (!visited.insert(doc.name).second) return;
    for (const NodeSpec& spec : doc.nodes) {
        if (!spec.picture.empty()) pictures.insert(spec.picture);
        if (spec.type == NodeSpec::Type::Instance)
            if (auto inner = loadSceneDocument(spec.file)) collectPictures(*inner, visited, pictures);
    }
}

// The nodes a tree of `doc` has once its instances are built, counted the
// way build() makes them; counting stops once past `room` (ten files of ten
// instances each would make 10^10). Each file is looked up once.
struct NodeCounter {
    std::vector<std::string> building;
    std::unordered_map<std::string, std::shared_ptr<const SceneDocument>> files;

    std::size_t count(const SceneDocument& doc, std::size_t room) {
        building.push_back(doc.name);
        std::size_t total = 0;
        for (const NodeSpec& spec : doc.nodes) {
            // Past `room` the exact figure no longer matters. The check also keeps the unsigned
            // `room - total` below from wrapping.
            if (total > room) break;
            if (spec.type != NodeSpec::Type::Instance) {
                ++total;
                continue;
            }
            auto found = files.find(spec.file);
            // A null result is stored too, so a file that does not load is asked for once per
            // count.
            if (found == files.end()) found = files.emplace(spec.file, loadSceneDocument(spec.file)).first;
            const SceneDocument* inner = found->second.get();
            // Must match the tests in makeInstance(), or the count no longer agrees with the tree
            // that build() makes.
            const bool builtInPlace = inner && building.size() < kMaxInstanceDepth &&
                                      std::find(building.begin(), building.end(), inner->name) == building.end();
            total += builtInPlace ? count(*inner, room - total) : 1;  // else an empty node
        }
        building.pop_back();
        return total;
    }
};

}  // namespace

std::size_t SceneBuilder::nodeCount(const SceneDocument& doc) { return NodeCounter{}.count(doc, kMaxNodes); }

Node* SceneBuilder::build(const SceneDocument& doc) {
    // Empty means the outermost call. Nested calls skip this block, since the count and the
    // picture list already took in the files below.
    if (building_.empty()) {
        if (nodeCount(doc) > kMaxNodes) {
            logWarning("scene file \"%s\" makes more than %zu nodes once its instances are built; not loaded",
                       doc.name.c_str(), kMaxNodes);
            return nullptr;
        }
        // Decoding the pictures is most of the cost of a big tree: done for
        // the whole tree at once, on several threads.
        std::set<std::string> visited, pictures;
        collectPictures(doc, visited, pictures);
        Director::getInstance()->getTextureCache()->preload({pictures.begin(), pictures.end()});
    }
    building_.push_back(doc.name);
    std::vector<Node*> made(doc.nodes.size(), nullptr);  // owned by the tree below made[0]
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        const NodeSpec& spec = doc.nodes[i];
        Node* n = makeNode(doc, spec);
        applyGiven(n, spec);
        // SceneReader stores a parent before its children, so made[parent] is already set here.
        // applyGiven() has run, so the z order passed on is the spec's own when it gives one.
        if (spec.parent >= 0) made[std::size_t(spec.parent)]->addChild(n, n->getLocalZOrder());
        made[i] = n;
    }
    building_.pop_back();
    // Needs at least one node in the document; SceneReader adds an empty one when the file has no
    // root.
    return made[0];
}

// A null is remembered like a found picture, so a missing file is looked up once, while makeNode()
// still warns for each node that names it.
Texture2D* SceneBuilder::picture(const std::string& file) {
    auto it = pictures_.find(file);
    if (it == pictures_.end())
        it = pictures_.emplace(file, Director::getInstance()->getTextureCache()->addImage(file)).first;
    return it->second.get();
}

Node* SceneBuilder::makeNode(const SceneDocument& doc, const NodeSpec& spec) {
    switch (spec.type) {
        case NodeSpec::Type::Node:
            return Node::create();
        case NodeSpec::Type::Sprite:
        case NodeSpec::Type::Button: {
            Sprite* s = spec.type == NodeSpec::Type::Sprite ? Sprite::create() : Button::create();
            if (spec.picture.empty()) return s;
            if (Texture2D* t = picture(spec.picture))
                s->setTexture(t);
            else
                logWarning("%s: picture \"%s\" not found; drawn without a picture", describeNode(doc, spec).c_str(),
                           spec.picture.c_str());
            return s;
        }
        case NodeSpec::Type::Particle:
            if (ParticleSystem* p = ParticleSystem::create(spec.file)) return p;
            logWarning("%s: particle file \"%s\" did not load; left empty", describeNode(doc, spec).c_str(),
                       spec.file.c_str());
            return Node::create();
        case NodeSpec::Type::Instance:
            return makeInstance(doc, spec);
    }
    return Node::create();
}

Node* SceneBuilder::makeInstance(const SceneDocument& doc, const NodeSpec& spec) {
    auto inner = loadSceneDocument(spec.file);
    if (!inner) {
        logWarning("%s: instanced scene file \"%s\" did not load; left empty", describeNode(doc, spec).c_str(),
                   spec.file.c_str());
        return Node::create();
    }
    // Compares the full path the document was read under, not spec.file, so another spelling of
    // the same file is caught too.
    if (std::find(building_.begin(), building_.end(), inner->name) != building_.end()) {
        logAssetError("%s: \"%s\" instances itself; left empty", describeNode(doc, spec).c_str(), spec.file.c_str());
        return Node::create();
    }
    // building_ counts the outermost document as well: 32 documents may be open at once, and a
    // 33rd is left empty.
    if (building_.size() >= kMaxInstanceDepth) {
        logAssetError("%s: \"%s\" nests instances more than %zu deep; left empty", describeNode(doc, spec).c_str(),
                      spec.file.c_str(), kMaxInstanceDepth);
        return Node::create();
    }
    return build(*inner);
}

}  // namespace stage
