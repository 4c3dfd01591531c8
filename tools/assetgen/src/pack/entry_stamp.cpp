/*
 * Boils an entry down to a 64-bit stamp that tells whether its file has to be written again.
 * describe() writes the fields one after another into a text, and entry_stamp() hashes that text
 * together with the identities of the generator and, where it matters, the font. The order and
 * form of the fields are part of the stamp, so changing either makes existing stamps differ.
 */
#include "pack/entry_stamp.h"

#include <cstdio>

namespace vc::assetgen {
namespace {

// Bump when the output format changes; a rebuilt generator already
// rewrites everything through its tool identity.
constexpr std::string_view kGeneratorVersion = "assetgen-2";

class Writer {
public:
    // Nine significant digits are enough to tell any two float values apart.
    Writer& operator<<(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g|", v);
        text_ += buf;
        return *this;
    }
    // The length in front keeps texts that contain the separator unambiguous: "a|b" is written as
    // "3:a|b|" and cannot pass for two fields.
    Writer& operator<<(std::string_view s) {
        text_ += std::to_string(s.size());
        text_ += ':';
        text_ += s;
        text_ += '|';
        return *this;
    }
    Writer& operator<<(const Colour& c) { return *this << c.r << c.g << c.b << c.a; }
    Writer& operator<<(const std::optional<Colour>& c) {
        // Written as "4:none|", which no number can produce because of the colon.
        if (!c) return *this << std::string_view("none");
        return *this << *c;
    }
    Writer& operator<<(const Vec2& v) { return *this << v.x << v.y; }
    Writer& operator<<(const Paint& p) {
        return *this << p.fill << p.fill_bottom << p.outline << p.outline_width << p.opacity
                     << (p.keep_hue ? 1.0 : 0.0);
    }
    // The number of path points is written before the points, so a point cannot be taken for one
    // of the fields that follow.
    Writer& operator<<(const Layer& l) {
        *this << static_cast<double>(l.kind) << static_cast<double>(l.shape) << l.x << l.y << l.w << l.h
              << l.corner_radius << l.points << l.inner_ratio << l.ring_width << static_cast<double>(l.path.size());
        for (const Vec2& p : l.path) *this << p;
        *this << (l.smooth ? 1.0 : 0.0) << l.centre << l.radius << l.from << l.to << l.width << l.rotation;
        if (l.pivot) {
            *this << *l.pivot;
        } else {
            *this << std::string_view("no pivot");
        }
        return *this << l.paint;
    }
    // Moves the text out, so this is the last call on a writer.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// Passing an earlier result as `h` continues that hash, which is how entry_stamp joins its parts.
std::uint64_t fnv1a(std::string_view data, std::uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : data) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

std::string describe(const AssetEntry& entry) {
    Writer w;
    w << std::string_view(entry.path);
    if (const auto* p = std::get_if<PictureSpec>(&entry.spec)) {
        w << std::string_view("picture") << p->width << p->height;
        w << p->base;
        w << static_cast<double>(p->layers.size());
        for (const Layer& layer : p->layers) w << layer;
        if (p->label) {
            w << std::string_view(p->label->text) << p->label->colour << p->label->size;
        } else {
            w << std::string_view("no label");
        }
    } else {
        const auto& s = std::get<SoundSpec>(entry.spec);
        w << std::string_view("sound") << static_cast<double>(s.kind) << s.duration << s.volume << s.frequency
          << static_cast<double>(s.waveform) << static_cast<double>(s.notes.size());
        for (double note : s.notes) w << note;
        w << s.from << s.to << s.bursts << s.brightness << s.attack << s.release << static_cast<double>(s.seed);
    }
    return w.take();
}

std::uint64_t entry_stamp(const AssetEntry& entry, std::string_view tool_identity, std::string_view font_identity) {
    std::uint64_t h = fnv1a(kGeneratorVersion);
    h = fnv1a(tool_identity, h);
    h = fnv1a(describe(entry), h);
    const auto* p = std::get_if<PictureSpec>(&entry.spec);
    // Pictures without a label and sounds leave the font out, so a new font redraws only labelled
    // pictures.
    if (p != nullptr && p->label) h = fnv1a(font_identity, h);
    return h;
}

}  // namespace vc::assetgen
