#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "manifest/colour.h"

namespace vc::assetgen {

enum class Shape { Blank, Rect, RoundedRect, Circle, Ellipse, Star, Heart, Ring };

struct Label {
    std::string text;  // UTF-8
    Colour colour;
    float size = 0.0f;  // pixel size; 0 fits the label into the picture
};

// One picture, fully resolved: defaults applied, {n} substituted.
struct PictureSpec {
    int width = 64;
    int height = 64;
    Shape shape = Shape::Rect;
    Colour fill;
    std::optional<Colour> fill_bottom;  // vertical gradient from fill (top) to this
    std::optional<Colour> outline;
    float outline_width = 0.0f;
    float corner_radius = 0.0f;  // rounded rect
    int points = 5;              // star
    float inner_ratio = 0.45f;   // star: inner radius / outer radius
    float ring_width = 0.0f;     // ring: band thickness in pixels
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
