#pragma once
// The parsed timeline of a scene file, shared (read-only) by every timeline
// made from one document.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "stage/math/geometry.h"
#include "stage/timeline/timeline.h"

namespace stage {

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Color, Picture, Z };
enum class Ease { Linear, CubicIn, CubicOut, CubicInOut, Step };

// Visibility, pictures and z change only on their keyframes.
inline bool isDiscrete(TrackProperty p) {
    return p == TrackProperty::Visible || p == TrackProperty::Picture || p == TrackProperty::Z;
}

struct Keyframe {
    int frame = 0;
    // Position, scale: v[0], v[1]; colour: v[0..2] (0..255); the others: v[0].
    float v[3] = {0, 0, 0};
    std::string picture;
    Ease ease = Ease::Linear;  // eases the segment from this keyframe to the next
};

struct Track {
    std::string path;                // as written ("" = the root), for log lines
    std::vector<std::string> names;  // path steps below the timeline's root
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // sorted by frame
};

struct Timeline::Data {
    float frameRate = 60;
    std::map<std::string, std::pair<int, int>> animations;  // name → [start, end] frames
    std::vector<Track> tracks;
    int lastFrame = 0;       // the last frame of any animation or keyframe
    std::string sourceName;  // for log lines
    // Names already logged (one line per unknown animation / missing track node).
    mutable std::set<std::string> logged;
};

}  // namespace stage
