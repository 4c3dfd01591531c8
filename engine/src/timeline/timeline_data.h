#pragma once
// The parsed timeline of a scene file, shared (read-only) by every timeline
// made from one load.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "stage/math/geometry.h"
#include "stage/timeline/timeline.h"

namespace stage {

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Color, Picture, Z };
enum class Ease { Linear, CubicIn, CubicOut, CubicInOut, Step };

struct Keyframe {
    int frame = 0;
    float a = 0, b = 0, c = 0;  // position/scale: a, b; colour: a, b, c; single values: a
    std::string text;           // picture
    Ease ease = Ease::Linear;   // eases the segment from this keyframe to the next
};

struct Track {
    std::vector<std::string> path;  // names below the timeline's root; empty = the root
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;     // sorted by frame
};

struct Timeline::Data {
    float frameRate = 60;
    std::map<std::string, std::pair<int, int>> animations;  // name → [start, end] frames
    std::vector<Track> tracks;
    std::string sourceName;  // for log lines
    mutable std::set<std::string> loggedUnknown;  // unknown animation names already logged
};

}  // namespace stage
