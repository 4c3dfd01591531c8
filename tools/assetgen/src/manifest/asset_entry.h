#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manifest/colour.h"

namespace vc::assetgen {

enum class Shape { Blank, Rect, RoundedRect, Circle, Ellipse, Star, Heart, Ring };

// What a drawing layer is: a shape placed in a box, a filled polygon, a
// stroked polyline, or a stroked arc.
enum class LayerKind { Shape, Polygon, Line, Arc };

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

struct Label {
    std::string text;  // UTF-8
    Colour colour;
    float size = 0.0f;  // pixel size; 0 fits the label into the picture
};

// How a layer is coloured.
struct Paint {
    Colour fill;
    std::optional<Colour> fill_bottom;  // vertical gradient from fill (top) to this, in the layer's own frame
    std::optional<Colour> outline;
    float outline_width = 0.0f;  // the band lies inside the edge
    float opacity = 1.0f;
    bool keep_hue = false;  // a family's hue_step leaves this layer's colours alone
};

// One drawing layer, resolved into the picture's pixels (y down, 0 at the top).
struct Layer {
    LayerKind kind = LayerKind::Shape;
    Shape shape = Shape::Rect;   // kind Shape
    float x = 0.0f, y = 0.0f;    // kind Shape: the box's top left corner,
    float w = 0.0f, h = 0.0f;    // and its size
    float corner_radius = 0.0f;  // rounded rect
    int points = 5;              // star
    float inner_ratio = 0.45f;   // star: inner radius / outer radius
    float ring_width = 0.0f;     // ring: band thickness
    std::vector<Vec2> path;      // Polygon, Line: the corners
    bool smooth = false;         // Polygon, Line: a curve through the corners instead
    Vec2 centre;                 // Arc
    Vec2 radius;                 // Arc: horizontal and vertical radius
    float from = 0.0f;           // Arc: degrees, 0 pointing right, clockwise
    float to = 360.0f;
    float width = 0.0f;         // Line, Arc: stroke thickness; the ends are round
    float rotation = 0.0f;      // degrees clockwise about the pivot
    std::optional<Vec2> pivot;  // default: the middle of the layer's bounds
    Paint paint;
};

// One picture, fully resolved: defaults applied, {n} substituted. The base
// shape fills the picture; the layers are painted over it in order, and the
// label over everything.
struct PictureSpec {
    int width = 64;
    int height = 64;
    Layer base;
    std::vector<Layer> layers;
    std::optional<Label> label;
};

enum class SoundKind { Tone, Chime, Sweep, Noise, Silence, Bed };
enum class Waveform { Sine, Triangle, Square };

// One sound, fully resolved. Frequencies are in Hz, times in seconds.
struct SoundSpec {
    SoundKind kind = SoundKind::Tone;
    double duration = 0.25;
    double volume = 0.5;  // peak level, 0..1 of full scale
    double frequency = 660.0;
    Waveform waveform = Waveform::Sine;
    std::vector<double> notes;  // chime: played in turn; bed: the chord
    double from = 300.0;        // sweep start
    double to = 2400.0;         // sweep end
    int bursts = 1;             // noise
    double brightness = 0.6;    // noise: 0 dull .. 1 bright
    double attack = 0.005;
    double release = 0.04;
    std::uint32_t seed = 1;  // noise generator, so every file is reproducible
};

// Where an entry was declared, for error messages.
struct Origin {
    std::string file;  // manifest file name, e.g. "common.json"
    int line = 0;      // 0 when not known
};

std::string to_string(const Origin& origin);

struct AssetEntry {
    std::string path;  // relative to the pack root, '/' separated
    Origin origin;
    std::variant<PictureSpec, SoundSpec> spec;
};

}  // namespace vc::assetgen
