/*
 * Reads the JSON text of a scene file into a SceneDocument: a flat list of node specs plus the
 * animations and keyframe tracks of its timeline. SceneReader walks the parsed tree from the top,
 * and a read function that meets a bad value returns false with the message kept in r_, so the
 * first failure ends the whole read. Unknown keys do not stop it. Nodes gather in nodes_ and
 * timeline data in data_ during the walk, and read() joins them once the top level is done.
 */
#include "timeline/scene_document.h"

#include <algorithm>

#include "io/content_reader.h"

namespace stage {

namespace {

using json::Value;

using namespace std::string_view_literals;

bool is(std::string_view key, std::string_view name) { return key == name; }

template <class T> using Named = std::pair<const char*, T>;

// The messages in readNode(), readTracks() and readKeys() list the names of these three tables by
// hand and have to follow any change here.
constexpr Named<NodeSpec::Type> kNodeTypes[] = {
    {"node", NodeSpec::Type::Node},     {"sprite", NodeSpec::Type::Sprite},     {"particle", NodeSpec::Type::Particle},
    {"button", NodeSpec::Type::Button}, {"instance", NodeSpec::Type::Instance},
};
constexpr Named<TrackProperty> kTrackProperties[] = {
    {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
    {"rotation", TrackProperty::Rotation}, {"opacity", TrackProperty::Opacity},
    {"visible", TrackProperty::Visible},   {"color", TrackProperty::Color},
    {"picture", TrackProperty::Picture},   {"z", TrackProperty::Z},
};
constexpr Named<Ease> kEases[] = {
    {"linear", Ease::Linear},         {"cubicIn", Ease::CubicIn}, {"cubicOut", Ease::CubicOut},
    {"cubicInOut", Ease::CubicInOut}, {"step", Ease::Step},
};

// False, leaving `out` alone, for a name the table lacks.
template <class T, std::size_t N> bool fromName(std::string_view name, const Named<T> (&table)[N], T& out) {
    for (const auto& [n, value] : table)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

// Good for one document: read() moves nodes_ out and shares data_ with the result, so a second
// read() would start from used state.
class SceneReader {
public:
    SceneReader(std::string_view text, const std::string& name) : r_(text, "scene file", name) {
        data_ = std::make_shared<Timeline::Data>();
        data_->sourceName = name;
    }

    std::shared_ptr<const SceneDocument> read(std::string& error) {
        // Values refer to this tree, which the next read on the same thread fills again, so
        // whatever the document keeps is copied into nodes_ and data_ before read() returns.
        thread_local json::Tree tree;  // reused: a big file's tree is megabytes of fresh pages
        bool ok = r_.parse(tree) && readTop(tree.root());
        if (!ok) {
            error = r_.error();
            return nullptr;
        }
        auto doc = std::make_shared<SceneDocument>();
        doc->name = data_->sourceName;
        doc->nodes = std::move(nodes_);
        if (doc->nodes.empty()) doc->nodes.emplace_back();  // no "root": one empty node
        // Has to wait for readTop(), since "animations" and "tracks" may come in either order.
        finishTimeline();
        doc->timeline = data_;
        return doc;
    }

private:
    bool readTop(Value top) {
        for (std::size_t i = 0; i < top.size(); ++i) {
            std::string_view key = top.key(i);
            Value v = top.member(i);
            // The first root leaves at least one entry in nodes_, which is how a second one is
            // noticed. Its parent of -1 marks it as the node without a parent.
            if (is(key, "root")) {
                if (!nodes_.empty()) return r_.fail(v, "a scene file has one \"root\"");
                if (!readNode(v, -1)) return false;
            } else if (is(key, "frameRate")) {
                if (!r_.number(v, key, "", data_->frameRate)) return false;
                if (data_->frameRate <= 0 || data_->frameRate > 1000)
                    return r_.fail(v, "\"frameRate\" must be between 0 and 1000 frames per second");
            } else if (is(key, "animations")) {
                if (!readAnimations(v)) return false;
            } else if (is(key, "tracks")) {
                if (!readTracks(v)) return false;
            } else if (!is(key, "comment")) {
                r_.unknownKey(top, i);
            }
        }
        return true;
    }

    // ---- nodes ----

    bool readNode(Value v, int parent) {
        if (!v.isObject()) return r_.fail(v, "a node must be an object");
        // The slot is taken before the children are read, so a parent's index is always lower than
        // theirs, which SceneBuilder::build() relies on. A root with children A and B, where A has
        // a child C, gives root 0, A 1, C 2, B 3, with parents -1, 0, 1, 0.
        const int self = int(nodes_.size());
        nodes_.emplace_back();
        // A reference into nodes_ would dangle once a child's emplace_back() makes the vector
        // grow; for the same reason the slot is found again by index at the end.
        NodeSpec spec;  // filled here, stored after the children (which append to nodes_)
        spec.parent = parent;
        bool typeGiven = false;
        // Where the error about a missing "file" points: at the "type" value when there is one,
        // else at the node.
        Value typeValue = v;
        // The name first, so that every message about this node can say which it is.
        for (std::size_t i = 0; i < v.size(); ++i)
            if (is(v.key(i), "name"sv)) {
                if (!r_.string(v.member(i), "name", parent < 0 ? "the root node" : "a node", spec.name)) return false;
                spec.given |= NodeSpec::kName;
            }
        const std::string of = !spec.name.empty() ? "node " + ContentReader::quoted(spec.name)
                               : parent < 0       ? "the root node"
                                                  : "a node";
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string_view key = v.key(i);
            const Value m = v.member(i);
            bool ok = true;
            if (is(key, "name"sv) || is(key, "comment"sv)) {
                continue;
            } else if (is(key, "type"sv)) {
                std::string t;
                if (!r_.string(m, key, of, t)) return false;
                if (!fromName(t, kNodeTypes, spec.type))
                    return r_.fail(m, "unknown node type " + ContentReader::quoted(t) + " of " + of +
                                          " (node, sprite, particle, button or instance)");
                typeGiven = true;
                typeValue = m;
            } else if (is(key, "position"sv)) {
                // A bit in `given` may be set although the read failed; the check of `ok` after
                // the chain then gives up the whole document, so the spec is not used.
                ok = r_.pair(m, key, of, spec.position.x, spec.position.y);
                spec.given |= NodeSpec::kPosition;
            } else if (is(key, "picture"sv)) {
                ok = r_.string(m, key, of, spec.picture);
            } else if (is(key, "scale"sv)) {
                // One number sets both axes. "scale" and "scaleX" write the same field, so the
                // later member wins: scaleX 3 and then scale 2 gives (2, 2), while scale 2 and
                // then scaleX 3 gives (3, 2).
                if (m.isNumber()) {
                    ok = r_.number(m, key, of, spec.scaleX);
                    spec.scaleY = spec.scaleX;
                } else if (!m.isArray()) {
                    return r_.fail(m, ContentReader::name(key, of) + " must be a number or [x, y]");
                } else {
                    ok = r_.pair(m, key, of, spec.scaleX, spec.scaleY);
                }
                spec.given |= NodeSpec::kScaleX | NodeSpec::kScaleY;
            } else if (is(key, "children"sv)) {
                if (!m.isArray()) return r_.fail(m, ContentReader::name(key, of) + " must be an array of nodes");
                for (std::size_t c = 0; c < m.size(); ++c)
                    if (!readNode(m.element(c), self)) return false;
            } else if (is(key, "z"sv)) {
                ok = r_.wholeNumber(m, key, of, spec.z);
                spec.given |= NodeSpec::kZ;
            } else if (is(key, "tag"sv)) {
                ok = r_.wholeNumber(m, key, of, spec.tag);
                spec.given |= NodeSpec::kTag;
            } else if (is(key, "anchor"sv)) {
                ok = r_.pair(m, key, of, spec.anchor.x, spec.anchor.y);
                spec.given |= NodeSpec::kAnchor;
            } else if (is(key, "size"sv)) {
                ok = r_.pair(m, key, of, spec.size.width, spec.size.height);
                // Looked at only after a good read, so that the message from pair() stands.
                if (ok && (spec.size.width < 0 || spec.size.height < 0))
                    return r_.fail(m, ContentReader::name(key, of) + " must not be negative");
                spec.given |= NodeSpec::kSize;
            } else if (is(key, "scaleX"sv)) {
                ok = r_.number(m, key, of, spec.scaleX);
                spec.given |= NodeSpec::kScaleX;
            } else if (is(key, "scaleY"sv)) {
                ok = r_.number(m, key, of, spec.scaleY);
                spec.given |= NodeSpec::kScaleY;
            } else if (is(key, "rotation"sv)) {
                ok = r_.number(m, key, of, spec.rotation);
                spec.given |= NodeSpec::kRotation;
            } else if (is(key, "visible"sv)) {
                ok = r_.boolean(m, key, of, spec.visible);
                spec.given |= NodeSpec::kVisible;
            } else if (is(key, "opacity"sv)) {
                float o = 0;
                ok = r_.number(m, key, of, o);
                // Clamped first, then rounded to the nearest whole number: 127.6 becomes 128, and
                // 300 becomes 255, whose added half is cut off again, so the result fits the byte.
                spec.opacity = std::uint8_t(std::clamp(o, 0.0f, 255.0f) + 0.5f);
                spec.given |= NodeSpec::kOpacity;
            } else if (is(key, "color"sv)) {
                ok = r_.color3(m, key, of, spec.color);
                spec.given |= NodeSpec::kColor;
            } else if (is(key, "globalZ"sv)) {
                ok = r_.number(m, key, of, spec.globalZ);
                spec.given |= NodeSpec::kGlobalZ;
            } else if (is(key, "file"sv)) {
                ok = r_.string(m, key, of, spec.file);
            } else {
                r_.unknownKey(v, i);
            }
            if (!ok) return false;
        }
        // Decided after the loop, because "picture" may come before or after "type". A node with
        // just a picture becomes a sprite; one that says "type": "node" stays a plain node, and
        // its picture gets the warning below.
        if (!typeGiven && !spec.picture.empty()) spec.type = NodeSpec::Type::Sprite;
        const bool wantsFile = spec.type == NodeSpec::Type::Particle || spec.type == NodeSpec::Type::Instance;
        // An empty "file" counts as none. This fails the document, whereas a file that is named
        // but does not load is left to SceneBuilder, which logs it and goes on.
        if (wantsFile && spec.file.empty())
            return r_.fail(typeValue, std::string(spec.type == NodeSpec::Type::Particle ? "particle " : "instance ") +
                                          of + " needs a \"file\"");
        const bool takesPicture = spec.type == NodeSpec::Type::Sprite || spec.type == NodeSpec::Type::Button;
        if (!takesPicture && !spec.picture.empty())
            r_.warn(v.offset(), "\"picture\" of " + of + " ignored (not a sprite or button)");
        if (!wantsFile && !spec.file.empty())
            r_.warn(v.offset(), "\"file\" of " + of + " ignored (not a particle or instance)");
        nodes_[std::size_t(self)] = std::move(spec);
        return true;
    }

    // ---- timeline ----

    bool readAnimations(Value v) {
        if (!v.isObject()) return r_.fail(v, "\"animations\" must be an object of name: [start, end]");
        for (std::size_t i = 0; i < v.size(); ++i) {
            Value range = v.member(i);
            const std::string what = "animation " + ContentReader::quoted(v.key(i));
            int start = 0, end = 0;
            if (!range.isArray() || range.size() != 2) return r_.fail(range, what + " must be [start, end]");
            if (!r_.wholeNumber(range.element(0), "start", what, start) ||
                !r_.wholeNumber(range.element(1), "end", what, end))
                return false;
            if (start < 0 || end < start) return r_.fail(range, what + " needs 0 <= start <= end");
            // A range may be a single frame, with start equal to end. A name met again replaces
            // the earlier range.
            data_->animations[std::string(v.key(i))] = {start, end};
        }
        return true;
    }

    bool readTracks(Value v) {
        if (!v.isObject()) return r_.fail(v, "\"tracks\" must be an object of node path: {property: keyframes}");
        for (std::size_t i = 0; i < v.size(); ++i) {
            Value props = v.member(i);
            const std::string path(v.key(i));
            const std::string node = "track node " + ContentReader::quoted(path);
            if (!props.isObject()) return r_.fail(props, node + " must be an object of property: keyframes");
            for (std::size_t p = 0; p < props.size(); ++p) {
                // One track per property: a path with "position" and "scale" gives two tracks that
                // share the same path and names.
                Track track;
                // An unknown property is skipped before its keyframes are looked at, so mistakes
                // inside them go unreported; a bad keyframe of a known property fails the file.
                if (!fromName(props.key(p), kTrackProperties, track.property)) {
                    r_.warn(props.keyOffset(p),
                            "unknown track property " + ContentReader::quoted(props.key(p)) + " of " + node +
                                " ignored (position, scale, rotation, opacity, visible, color, picture, z)");
                    continue;
                }
                track.path = path;
                splitPath(path, track.names);
                if (!readKeys(props.member(p), ContentReader::quoted(props.key(p)) + " of " + node, track))
                    return false;
                data_->tracks.push_back(std::move(track));
            }
        }
        return true;
    }

    // Splits at slashes and drops empty parts: "arm//hand/" gives "arm" and "hand", and an empty
    // path gives no names. When the last slash is found, `from` becomes path.size(); the loop then
    // runs once more, adds nothing and ends with `from` at size + 1.
    static void splitPath(const std::string& path, std::vector<std::string>& out) {
        std::size_t from = 0;
        while (from <= path.size()) {
            std::size_t slash = path.find('/', from);
            if (slash == std::string::npos) slash = path.size();
            if (slash > from) out.emplace_back(path.substr(from, slash - from));
            from = slash + 1;
        }
    }

    bool readKeys(Value keys, const std::string& what, Track& track) {
        if (!keys.isArray()) return r_.fail(keys, what + " must be an array of keyframes");
        const std::string owner = "a keyframe of " + what;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            Value key = keys.element(k);
            // Value has no default constructor, so all three start as the keyframe itself and are
            // replaced below. `ease` is read only when hasEase is set.
            Value frame = key, value = key, ease = key;
            bool hasEase = false;
            // The array form goes by position: [30, 1.5, "cubicOut"] is frame 30, value 1.5 and
            // ease cubicOut.
            if (key.isArray() && (key.size() == 2 || key.size() == 3)) {
                frame = key.element(0);
                value = key.element(1);
                if ((hasEase = key.size() == 3)) ease = key.element(2);
            } else if (key.isObject()) {
                bool hasFrame = false, hasValue = false;
                for (std::size_t m = 0; m < key.size(); ++m) {
                    std::string_view name = key.key(m);
                    if (is(name, "frame"))
                        frame = key.member(m), hasFrame = true;
                    else if (is(name, "value"))
                        value = key.member(m), hasValue = true;
                    else if (is(name, "ease"))
                        ease = key.member(m), hasEase = true;
                    else if (!is(name, "comment"))
                        r_.unknownKey(key, m);
                }
                if (!hasFrame || !hasValue)
                    return r_.fail(key, "a keyframe of " + what + " needs \"frame\" and \"value\"");
            } else {
                return r_.fail(key,
                               "a keyframe of " + what + " must be [frame, value], [frame, value, ease] or an object");
            }
            Keyframe kf;
            if (!r_.wholeNumber(frame, "frame", owner, kf.frame)) return false;
            if (kf.frame < 0) return r_.fail(frame, ContentReader::name("frame", owner) + " must not be negative");
            // Without an ease, the Keyframe keeps its default one.
            if (hasEase) {
                std::string name;
                if (!r_.string(ease, "ease", owner, name)) return false;
                if (!fromName(name, kEases, kf.ease))
                    return r_.fail(ease, "unknown ease " + ContentReader::quoted(name) +
                                             " (linear, cubicIn, cubicOut, cubicInOut, step)");
            }
            if (!readValue(value, owner, track.property, kf)) return false;
            track.keys.push_back(std::move(kf));
        }
        // The file may list keyframes in any order, but finishTimeline() takes the last one as the
        // latest. Being stable, the sort keeps the file's order among keyframes of the same frame:
        // frames 10, 0, 10 become 0, 10, 10, with the two 10s in the order they were written.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
        return true;
    }

    // The property decides which JSON form is accepted and how many numbers of kf.v are filled:
    // two for position and scale, three for color, one for rotation, opacity, visible and z. A
    // picture goes to kf.picture instead and leaves kf.v alone.
    bool readValue(Value v, const std::string& owner, TrackProperty p, Keyframe& kf) {
        const std::string_view key = "value";
        switch (p) {
            case TrackProperty::Position:
                return r_.pair(v, key, owner, kf.v[0], kf.v[1]);
            case TrackProperty::Scale:
                if (v.isNumber()) {
                    if (!r_.number(v, key, owner, kf.v[0])) return false;
                    kf.v[1] = kf.v[0];
                    return true;
                }
                if (!v.isArray()) return r_.fail(v, ContentReader::name(key, owner) + " must be a number or [x, y]");
                return r_.pair(v, key, owner, kf.v[0], kf.v[1]);
            case TrackProperty::Rotation:
                return r_.number(v, key, owner, kf.v[0]);
            case TrackProperty::Opacity:
                if (!r_.number(v, key, owner, kf.v[0])) return false;
                // Clamped but not rounded, unlike a node's own "opacity": 127.6 stays 127.6 here.
                kf.v[0] = std::clamp(kf.v[0], 0.0f, 255.0f);
                return true;
            case TrackProperty::Visible: {
                bool b = true;
                if (!r_.boolean(v, key, owner, b)) return false;
                // Kept as a number, 1 for shown and 0 for hidden, since kf.v holds numbers.
                kf.v[0] = b ? 1.0f : 0.0f;
                return true;
            }
            case TrackProperty::Color: {
                Color3B c;
                if (!r_.color3(v, key, owner, c)) return false;
                kf.v[0] = c.r, kf.v[1] = c.g, kf.v[2] = c.b;
                return true;
            }
            case TrackProperty::Picture:
                return r_.string(v, key, owner, kf.picture);
            case TrackProperty::Z: {
                int z = 0;
                if (!r_.wholeNumber(v, key, owner, z)) return false;
                kf.v[0] = float(z);
                return true;
            }
        }
        return false;
    }

    // The last frame is the larger of the latest animation end and the latest keyframe: an
    // animation [0, 40] with a track whose last keyframe is at 60 gives 60. With neither it is 0.
    // Tracks without keyframes are passed over, as back() needs at least one.
    void finishTimeline() {
        int last = 0;
        for (const auto& [name, range] : data_->animations) last = std::max(last, range.second);
        for (const Track& t : data_->tracks)
            if (!t.keys.empty()) last = std::max(last, t.keys.back().frame);
        data_->lastFrame = last;
    }

    ContentReader r_;
    // Depth first with the root at index 0; NodeSpec::parent is an index into this list.
    std::vector<NodeSpec> nodes_;
    // Made in the constructor, filled in place during the walk, then shared with the finished
    // document.
    std::shared_ptr<Timeline::Data> data_;
};

}  // namespace

// Returns null and sets `error` when the text cannot be read; on success `error` is left as it
// was. `name` becomes the document's name, by which SceneBuilder recognises a file that instances
// itself, so it has to be the same for each read of one file.
std::shared_ptr<const SceneDocument> readSceneDocument(std::string_view text, const std::string& name,
                                                       std::string& error) {
    return SceneReader(text, name).read(error);
}

}  // namespace stage
