/*
 * Rebuilds each scene's touch layout without running the scene's code and measures it. The buttons
 * placed by code come first, as boxes the size of their pictures; then each scene file is loaded,
 * moved to its place, played to its rest pose, and its touch nodes are turned into boxes in window
 * coordinates. Both sorts of box go through the same size and window test, and the touch nodes are
 * also held against the buttons. What cannot be loaded is passed over, since the pack check tells
 * of it.
 */
#include "LayoutLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "PackOrigins.h"
#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/node.h"
#include "stage/timeline/scene_file.h"
#include "stage/timeline/timeline.h"

namespace {

constexpr float kWindowWidth = 640.0f;
constexpr float kWindowHeight = 960.0f;

struct Box {
    std::string name;  // "touch target \"btn_0\"", "the home button"
    stage::Rect rect;
};

// Rounds to whole units, which agrees with the half-unit tolerance in checkBox: a side is flagged
// below 79.5 and so prints as 79 or less, never as a puzzling 80.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

std::string describeRect(const stage::Rect& r) {
    return "[" + number(r.getMinX()) + ", " + number(r.getMinY()) + " – " + number(r.getMaxX()) + ", " +
           number(r.getMaxY()) + "]";
}

// Boxes that only share an edge do not overlap: 0 to 100 beside 100 to 200 gives w = 0. Both signs
// must be tested, because boxes apart on both axes, say w = -20 and h = -10, would otherwise give
// an area of 200.
float overlapArea(const stage::Rect& a, const stage::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// Walks down one child name at a time, so "pot/leaf" looks for "pot" under the root and then
// "leaf" under that. Returns null as soon as a step finds no child.
stage::Node* findPath(stage::Node* root, const std::string& path) {
    stage::Node* node = root;
    std::size_t from = 0;
    while (node && from <= path.size()) {
        const std::size_t slash = path.find('/', from);
        // On the last part slash is npos, and the oversized count makes substr take the rest of
        // the path.
        node = node->getChildByName(path.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return node;
}

// The file an instance node at `path` of `file` instances ("" when it is none).
std::string instancedFile(const std::string& file, const std::string& path) {
    stage::SceneFile::Contents contents;
    std::string error;
    // A file that does not parse answers like a node that instances nothing; lintTargets turns
    // both into a "no rest pose" finding.
    if (!stage::SceneFile::describe(file, contents, error)) return {};
    for (const stage::SceneFile::Reference& r : contents.references)
        if (r.kind == stage::SceneFile::Reference::Kind::SceneFile && r.node == path) return r.file;
    return {};
}

// Holds no state between scenes apart from the list it appends to; both the list and the origins
// belong to the caller and must outlive it.
class Linter {
public:
    Linter(const PackOrigins* origins, std::vector<Finding>& out) : origins_(origins), out_(out) {}

    void lint(const AssetRequirements& req) {
        const std::string code = "the code of " + req.scene;
        std::vector<Box> buttons;
        for (const PlacedButton& b : req.buttons) {
            stage::Texture2D* picture = stage::Director::getInstance()->getTextureCache()->addImage(b.picture);
            if (!picture) continue;  // the pack check reports it
            const float w = float(picture->getPixelsWide()), h = float(picture->getPixelsHigh());
            // The code places a button by its centre, while a Rect starts at its lower corner. A
            // 100 × 80 picture at (590, 910) covers 540 to 640 across and 870 to 950 up, just
            // inside the window.
            Box box{"the " + b.name + " button", stage::Rect(b.x - w / 2, b.y - h / 2, w, h)};
            checkBox(box, packPathOf(b.picture), code);
            // Comparing with the earlier buttons only, before this one is added, reports each pair
            // once and never a button with itself.
            for (const Box& other : buttons)
                if (overlapArea(box.rect, other.rect) > 0)
                    add(packPathOf(b.picture), box.name + " overlaps " + other.name,
                        describeRect(box.rect) + " and " + describeRect(other.rect), code);
            buttons.push_back(box);
        }
        // This has to follow the loop above, as the targets are compared with the complete list of
        // buttons.
        for (const TouchTargets& targets : req.touchTargets) lintTargets(targets, buttons, code);
    }

private:
    std::string packPathOf(const std::string& name) const {
        const std::string full = stage::FileUtils::getInstance()->fullPathIfExists(name);
        // A name that is not found is passed on as asked, so the finding still names something.
        if (full.empty()) return name;
        std::error_code ec;
        return std::filesystem::relative(full, stage::FileUtils::getInstance()->getResourceRoot(), ec).generic_string();
    }

    void add(const std::string& packPath, std::string problem, std::string detail, const std::string& referrer) {
        out_.push_back({packPath, std::move(problem), std::move(detail), referrer,
                        origins_ ? origins_->of(packPath) : std::string()});
    }

    // Inside the window and large enough for a fingertip.
    void checkBox(const Box& box, const std::string& packPath, const std::string& code) {
        const stage::Rect& r = box.rect;
        // Half a unit of slack on each side absorbs rounding in the transforms: a right edge at
        // 640.4 passes, one at 641 does not.
        if (r.getMinX() < -0.5f || r.getMinY() < -0.5f || r.getMaxX() > kWindowWidth + 0.5f ||
            r.getMaxY() > kWindowHeight + 0.5f)
            add(packPath, box.name + " reaches outside the 640 × 960 window", describeRect(r), code);
        if (r.size.width < kMinTouchSide - 0.5f || r.size.height < kMinTouchSide - 0.5f)
            add(packPath, box.name + " is smaller than a fingertip",
                number(r.size.width) + " × " + number(r.size.height) + ", at least " + number(kMinTouchSide) + " × " +
                    number(kMinTouchSide) + " is needed",
                code);
    }

    // Order matters here: the root is moved first, then every rest pose is applied, and only then
    // are the targets measured, since a pose may move or scale the nodes above them.
    void lintTargets(const TouchTargets& targets, const std::vector<Box>& buttons, const std::string& code) {
        stage::RefPtr<stage::Node> root(stage::SceneFile::createNode(targets.file));
        if (!root) return;  // the pack check reports it
        root->setPosition(root->getPosition() + stage::Vec2(targets.x, targets.y));
        const std::string packPath = packPathOf(targets.file);
        for (const RestPose& pose : targets.rest) {
            stage::Node* node = pose.node.empty() ? root.get() : findPath(root.get(), pose.node);
            // An instance is animated by the timeline of the file it instances, not by that of the
            // file around it, so that file's name is looked up first. An empty pose node means the
            // root and its own file.
            const std::string file = pose.node.empty() ? targets.file : instancedFile(targets.file, pose.node);
            stage::RefPtr<stage::Timeline> timeline(file.empty() ? nullptr : stage::SceneFile::createTimeline(file));
            if (!node || !timeline || !timeline->hasAnimation(pose.animation)) {
                add(packPath,
                    "no rest pose \"" + pose.animation + "\" on " +
                        (pose.node.empty() ? "the root" : "\"" + pose.node + "\""),
                    "the lint cannot lay the scene out as the code does", code);
                // The other poses and the targets are still checked, so a target may then be
                // measured in a pose the game does not show; the finding just added tells of that.
                continue;
            }
            timeline->startWithTarget(node);
            timeline->play(pose.animation, false);
            // Stepping one past the duration makes sure that the last keyframe is reached in a
            // single step.
            timeline->step(timeline->animationDuration(pose.animation) + 1.0f);
        }
        for (const std::string& path : targets.nodes) {
            stage::Node* node = findPath(root.get(), path);
            if (!node) continue;  // the pack check reports it
            // The content box is carried through all parent transforms, so scaled or nested nodes
            // are measured as they appear in the window.
            const stage::Rect rect =
                node->getNodeToWorldTransform().apply(stage::Rect(stage::Vec2::ZERO, node->getContentSize()));
            const Box box{"touch target \"" + path + "\"", rect};
            checkBox(box, packPath, code);
            for (const Box& button : buttons)
                if (overlapArea(rect, button.rect) > 0)
                    add(packPath, box.name + " overlaps " + button.name,
                        describeRect(rect) + " and " + describeRect(button.rect), code);
        }
        // Empties the pool after each scene file, once the nodes are no longer needed, so that
        // temporary objects do not pile up over a whole run. The RefPtr keeps the root itself
        // until the function returns.
        stage::AutoreleasePool::drain();
    }

    const PackOrigins* origins_;
    std::vector<Finding>& out_;
};

}  // namespace

std::vector<Finding> lintLayout(const std::vector<AssetRequirements>& requirements, const PackOrigins* origins) {
    std::vector<Finding> out;
    Linter linter(origins, out);
    for (const AssetRequirements& req : requirements) linter.lint(req);
    return out;
}
