/*
 * Plays keyframe tracks on the nodes below a target. play and gotoFrameAndPause choose the frame
 * range and the keyframes that count, step moves the frame on by elapsed time, and applyFrame
 * writes the values to the nodes. The parsed data is shared between timelines, while nodes_, keys_
 * and shownPicture_ belong to one timeline and run parallel to the tracks. A frame chosen before
 * there is a target waits until startWithTarget applies it.
 */
#include "stage/timeline/timeline.h"

#include <algorithm>
#include <cmath>

#include "stage/action/actions.h"
#include "stage/platform/log.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "timeline/timeline_data.h"

namespace stage {

namespace {

// A frame within this of a whole number counts as that frame (sums of float frame times drift).
constexpr double kFrameEpsilon = 1e-4;

// Maps linear progress through a segment to eased progress. Step stays at 0, so the value holds
// until the next keyframe is reached and takes over.
float eased(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::Step:
            return 0;
        case Ease::CubicIn:
            return EaseAction::apply(EaseAction::Curve::CubicIn, t);
        case Ease::CubicOut:
            return EaseAction::apply(EaseAction::Curve::CubicOut, t);
        case Ease::CubicInOut:
            return EaseAction::apply(EaseAction::Curve::CubicInOut, t);
    }
    return t;
}

// Clamps before the cast, which would otherwise wrap: 300 gives 255 instead of 44.
std::uint8_t byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

Timeline* Timeline::create(std::shared_ptr<const Data> data) {
    if (!data) return nullptr;
    auto* t = new Timeline();
    t->nodes_.resize(data->tracks.size());
    t->shownPicture_.assign(data->tracks.size(), -1);
    // Empty ranges make applyFrame skip the tracks until play or gotoFrameAndPause selects
    // keyframes.
    t->keys_.assign(data->tracks.size(), {0, 0});
    // Moved last because the sizes above are read through data.
    t->data_ = std::move(data);
    t->autorelease();
    return t;
}

Timeline::~Timeline() = default;

// The copy shares the parsed data but starts fresh, with no animation, frame or target carried
// over.
Timeline* Timeline::clone() const { return create(data_); }

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Resolved nodes and shown pictures describe the old tree, so a new target drops them.
    // Starting again on the same target keeps them.
    if (root_.get() != target) {
        root_ = target;
        std::fill(nodes_.begin(), nodes_.end(), WeakPtr<Node>());
        std::fill(shownPicture_.begin(), shownPicture_.end(), -1);
    }
    if (pending_) applyFrame(frame_);
}

void Timeline::play(const std::string& name, bool loop) {
    auto it = data_->animations.find(name);
    // An unknown name leaves the current playback as it was. The logged set lives in the shared
    // data, so the line appears once for all timelines made from it.
    if (it == data_->animations.end()) {
        if (data_->logged.insert("animation " + name).second)
            logAssetError("timeline of \"%s\": no animation \"%s\"", data_->sourceName.c_str(), name.c_str());
        return;
    }
    current_ = name;
    start_ = it->second.first;
    end_ = it->second.second;
    loop_ = loop;
    // Reads start_ and end_, so it has to come after they are set.
    selectKeys(false);
    frame_ = start_;
    playing_ = true;
    // Forgetting the shown pictures makes the first frame set them again, even if the same
    // keyframe applies as before.
    std::fill(shownPicture_.begin(), shownPicture_.end(), -1);
    applyFrame(frame_);
}

// Works on the whole timeline instead of one animation, so keyframes outside the last played range
// count too. The frame is clamped: with lastFrame 120, asking for 200 shows 120.
void Timeline::gotoFrameAndPause(int frame) {
    start_ = 0;
    end_ = data_->lastFrame;
    selectKeys(true);
    loop_ = false;
    frame_ = std::clamp(frame, 0, end_);
    playing_ = false;
    std::fill(shownPicture_.begin(), shownPicture_.end(), -1);
    applyFrame(frame_);
}

float Timeline::step(float dt) {
    if (!playing_ || !root_) return 0;
    frame_ += double(dt) * data_->frameRate;
    if (frame_ >= end_ - kFrameEpsilon) {
        const double length = end_ - start_;
        if (loop_ && length > 0) {
            // fmod keeps the overshoot, even when dt spans several rounds: in a range of 10 to 30,
            // frame 33 becomes 10 + 23 mod 20 = 13. Landing on 30 gives 10, so a loop shows its
            // start frame in place of its end.
            frame_ = start_ + std::fmod(frame_ - start_, length);
            // A remainder just short of the full length, from drift, also counts as the start.
            if (frame_ >= end_ - kFrameEpsilon) frame_ = start_;
        } else {
            // A loop of zero length comes here too, which avoids fmod by zero; it rests on its one
            // frame and stays playing.
            frame_ = end_;
            if (!loop_) playing_ = false;
        }
    }
    applyFrame(frame_);
    return 0;
}

// Finds a track's node by name on first use and caches it; a track without names resolves to the
// root. A failed lookup is not cached, so a node added later is picked up, while the log line
// appears once. Needs root_ to be set.
Node* Timeline::trackNode(std::size_t i) {
    if (Node* n = nodes_[i].get()) return n;
    Node* n = root_.get();
    for (const std::string& name : data_->tracks[i].names) {
        n = n->getChildByName(name);
        if (!n) {
            if (data_->logged.insert("track " + data_->tracks[i].path).second)
                logAssetError("timeline of \"%s\": no node \"%s\"; its tracks are skipped", data_->sourceName.c_str(),
                              data_->tracks[i].path.c_str());
            return nullptr;
        }
    }
    nodes_[i] = n;
    return n;
}

void Timeline::selectKeys(bool wholeTimeline) {
    auto before = [](const Keyframe& k, int fr) { return k.frame < fr; };
    for (std::size_t i = 0; i < data_->tracks.size(); ++i) {
        const std::vector<Keyframe>& keys = data_->tracks[i].keys;
        if (wholeTimeline) {
            keys_[i] = {0, keys.size()};
            continue;
        }
        // The keyframes an animation owns: those inside its frame range.
        const auto first = std::lower_bound(keys.begin(), keys.end(), start_, before);
        // Searching for end_ + 1 makes the end frame inclusive. With keyframes at 0, 10, 20 and
        // 30, the range 10 to 20 gives the indices {1, 3}, the second being one past the last.
        const auto last = std::lower_bound(first, keys.end(), end_ + 1, before);
        keys_[i] = {std::size_t(first - keys.begin()), std::size_t(last - keys.begin())};
    }
}

void Timeline::applyFrame(double frame) {
    // Without a target the frame is only marked as waiting; startWithTarget applies it later.
    pending_ = !root_;
    if (pending_) return;
    // Snaps drifted frames, so 9.99996 counts as 10 and a picture or visibility change at 10 is
    // not shown late.
    const double f = std::abs(frame - std::round(frame)) < kFrameEpsilon ? std::round(frame) : frame;
    for (std::size_t i = 0; i < data_->tracks.size(); ++i) {
        const Track& track = data_->tracks[i];
        const auto first = track.keys.begin() + std::ptrdiff_t(keys_[i].first);
        const auto last = track.keys.begin() + std::ptrdiff_t(keys_[i].second);
        if (first == last) continue;
        Node* node = trackNode(i);
        if (!node) continue;
        // k: the last keyframe at or before f (or the first one); t: progress towards the next.
        auto next = std::upper_bound(first, last, f, [](double fr, const Keyframe& k) { return fr < k.frame; });
        // With keyframes at 10 and 20, frame 15 gives k = 10 and next = 20. Before the first
        // keyframe the first one's values hold, and where two share a frame the later one wins.
        auto k = next == first ? first : next - 1;
        float t = 0;
        float v[3] = {k->v[0], k->v[1], k->v[2]};
        // Blends only between two keyframes; past the last one its values hold. upper_bound puts
        // next strictly after k, so the division is never by zero. Linear values 0 at frame 10 and
        // 100 at frame 20 give 50 at frame 15.
        if (next != first && next != last && !isDiscrete(track.property)) {
            t = eased(k->ease, float((f - k->frame) / double(next->frame - k->frame)));
            for (int c = 0; c < 3; ++c) v[c] = k->v[c] + (next->v[c] - k->v[c]) * t;
        }
        switch (track.property) {
            case TrackProperty::Position:
                node->setPosition(v[0], v[1]);
                break;
            case TrackProperty::Scale:
                node->setScale(v[0], v[1]);
                break;
            case TrackProperty::Rotation:
                node->setRotation(v[0]);
                break;
            case TrackProperty::Opacity:
                node->setOpacity(byte(v[0]));
                break;
            case TrackProperty::Visible:
                node->setVisible(v[0] != 0);
                break;
            case TrackProperty::Color:
                node->setColor(Color3B{byte(v[0]), byte(v[1]), byte(v[2])});
                break;
            case TrackProperty::Z:
                if (node->getLocalZOrder() != int(v[0])) node->setLocalZOrder(int(v[0]));
                break;
            case TrackProperty::Picture: {
                // Set on change only: a picture lookup goes through the search paths.
                const int index = int(k - track.keys.begin());
                // The index counts from the start of the track, not of the selected range, so it
                // names the same keyframe whichever animation plays.
                if (shownPicture_[i] == index) break;
                shownPicture_[i] = index;
                if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setTexture(k->picture);
                break;
            }
        }
    }
}

bool Timeline::hasAnimation(const std::string& name) const { return data_->animations.count(name) > 0; }

std::vector<std::string> Timeline::animationNames() const {
    std::vector<std::string> out;
    for (const auto& [name, range] : data_->animations) out.push_back(name);
    return out;
}

// The epsilon matches the snapping in applyFrame: 9.99995 reports 10, not 9.
int Timeline::getCurrentFrame() const { return int(std::floor(frame_ + kFrameEpsilon)); }

float Timeline::getFrameRate() const { return data_->frameRate; }

// Seconds until the end frame: at frame 30 of 60 with a rate of 60 this is 0.5. A frame rate of
// zero or less never gets there, so it counts as endless, like a loop.
float Timeline::timeLeft() const {
    if (!playing_ || !root_) return 0;
    if (loop_ || data_->frameRate <= 0) return kEndless;
    return float(std::max(0.0, double(end_) - frame_) / data_->frameRate);
}

// An unknown name gives 0 and logs nothing.
float Timeline::animationDuration(const std::string& name) const {
    auto it = data_->animations.find(name);
    return it == data_->animations.end() ? 0.0f : float(it->second.second - it->second.first) / data_->frameRate;
}

}  // namespace stage
