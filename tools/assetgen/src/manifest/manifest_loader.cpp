/*
 * Turns JSON manifest text into a flat list of resolved asset entries plus a list of error
 * messages. Each file is parsed as a whole, its defaults are read first, and then its pictures and
 * sounds are walked in order. An entry goes from its naming to a template read from its fields,
 * and from the template to one resolved spec for each family member. Problems are appended to the
 * shared ManifestSet and reading goes on where it can, so one run reports many of them. The
 * duplicate check needs the entries of all files and therefore runs last.
 */
#include "manifest/manifest_loader.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "manifest/field_reader.h"
#include "manifest/layer_reader.h"

namespace vc::assetgen {
namespace {

namespace fs = std::filesystem;

// Bounds each side of a picture and also the label size.
constexpr int kMaxSide = 4096;
// Limits the members of one family: [0, 999] is the widest range that starts at 0.
constexpr int kMaxFamily = 1000;

// Drops one reference, so a JsonPtr must hold a reference of its own. The pointers from
// json_object_get and json_array_get are borrowed and must not be wrapped in one.
struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// jansson keeps no positions for values, so an entry's line is found from
// its (unique) output path or pattern in the text.
int line_of(std::string_view text, const std::string& quoted) {
    // Searches the raw text, so a name the file spells with JSON escapes is not found in its
    // decoded form and gives 0. where_of and to_string leave the number out of the message in that
    // case.
    const size_t at = text.find(quoted);
    if (at == std::string_view::npos) return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

// Replaces each "{n}" with the plain decimal number, without padding: "set{n}/tile_{n}.png" with 7
// becomes "set7/tile_7.png".
std::string replace_n(std::string text, int n) {
    const std::string number = std::to_string(n);
    for (size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at)) {
        text.replace(at, 3, number);
        // Continues behind the digits just written, so the search always moves forward.
        at += number.size();
    }
    return text;
}

// A pack path is relative, '/' separated, with no empty, "." or ".." parts.
std::string path_problem(const std::string& path) {
    // Returns the end of a sentence that starts with the quoted name, or an empty string for a
    // good path. This test comes first because front() needs a character to look at.
    if (path.empty()) return "is empty";
    if (path.front() == '/') return "must be relative to the pack root";
    if (path.find('\\') != std::string::npos) return "must use '/' as separator";
    std::string_view rest = path;
    while (true) {
        const size_t slash = rest.find('/');
        // Without a further slash the count is npos and substr takes the rest, so the last part is
        // tested too before the loop ends. "a//b" fails on its middle part, and "a/" on the empty
        // part behind the slash.
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return "has an empty, \".\" or \"..\" part";
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // Compares the start of the path only, so ".assetgen-old/a.png" is refused as well while
    // "misc/.assetgen" passes.
    if (path.rfind(".assetgen", 0) == 0) return "is reserved for the generator's index";
    return {};
}

// Hashes the path bytes with wrapping 32-bit arithmetic. The result depends on nothing else, so an
// entry keeps its seed from run to run until its path changes.
std::uint32_t seed_of(const std::string& path) {
    std::uint32_t h = 2166136261u;
    // The unsigned type matters: a plain char may be signed, and bytes from 0x80 up would then be
    // sign-extended and give another hash on another platform.
    for (unsigned char c : path) h = (h ^ c) * 16777619u;
    // Callers never get a seed of 0.
    return h == 0 ? 1 : h;
}

// Names and numbers shared by both entry kinds: the output path(s).
struct Naming {
    std::string name;     // path or pattern, as written
    bool family = false;  // pattern with a range
    // Both ends are inclusive. A plain path leaves both at 0, which makes the member loop in
    // read_entry run exactly once.
    int first = 0;
    int last = 0;
};

// Stops at the first problem, adds one error for it and returns false. `out` may be half filled
// then, so it counts only when the result is true.
bool read_naming(const json_t* entry, const std::string& where, std::vector<std::string>& errors, Naming& out) {
    const json_t* path = json_object_get(entry, "path");
    const json_t* pattern = json_object_get(entry, "pattern");
    const json_t* range = json_object_get(entry, "range");
    // The two tests are equal when both keys are missing and when both are given, so this refuses
    // either case.
    if ((path == nullptr) == (pattern == nullptr)) {
        errors.push_back(where + ": needs exactly one of \"path\" or \"pattern\"");
        return false;
    }
    const json_t* name = path != nullptr ? path : pattern;
    const char* key = path != nullptr ? "path" : "pattern";
    if (!json_is_string(name)) {
        errors.push_back(where + ": \"" + key + "\": expected a string, found " + describe_json_type(name));
        return false;
    }
    out.name = json_string_value(name);
    out.family = pattern != nullptr;
    if (!out.family) {
        if (range != nullptr) {
            errors.push_back(where + ": \"range\" belongs with \"pattern\", not \"path\"");
            return false;
        }
    } else {
        // Without the placeholder all members would share one output path.
        if (out.name.find("{n}") == std::string::npos) {
            errors.push_back(where + ": \"pattern\": must contain {n}");
            return false;
        }
        if (range == nullptr || !json_is_array(range) || json_array_size(range) != 2 ||
            !json_is_integer(json_array_get(range, 0)) || !json_is_integer(json_array_get(range, 1))) {
            errors.push_back(where + ": \"range\": expected [first, last] whole numbers");
            return false;
        }
        const json_int_t first = json_integer_value(json_array_get(range, 0));
        const json_int_t last = json_integer_value(json_array_get(range, 1));
        // The first two tests keep the subtraction from overflowing, since both ends are then
        // non-negative and in order. [1, 1000] has a difference of 999 and passes; [0, 1000] would
        // name 1001 members and is refused.
        if (first < 0 || last < first || last - first >= kMaxFamily) {
            errors.push_back(where + ": \"range\": [" + std::to_string(first) + ", " + std::to_string(last) +
                             "] must have 0 <= first <= last and at most " + std::to_string(kMaxFamily) + " members");
            return false;
        }
        out.first = static_cast<int>(first);
        out.last = static_cast<int>(last);
    }
    // Checking one member is enough for the family: members differ only in their digits, and
    // digits cannot add a slash, a dot or an empty part.
    const std::string problem = path_problem(replace_n(out.name, out.first));
    if (!problem.empty()) {
        errors.push_back(where + ": \"" + key + "\": " + in_quotes(out.name) + " " + problem);
        return false;
    }
    return true;
}

// Each key list is used in two check_keys calls, for an entry and for its section of the defaults,
// so both accept the same fields. The keys path, pattern and range are added for entries only, as
// a default output path would make no sense.
#define VC_PICTURE_KEYS                                                                                           \
    "size", "shape", "fill", "fill_bottom", "outline", "outline_width", "corner_radius", "points", "inner_ratio", \
        "ring_width", "label", "label_colour", "label_size", "hue_step", "canvas", "layers", "comment"
#define VC_SOUND_KEYS                                                                                               \
    "kind", "duration", "volume", "frequency", "waveform", "notes", "from", "to", "bursts", "brightness", "attack", \
        "release", "pitch_step", "comment"

// An entry's fields as read once, before the changes that picture_for makes for each member.
// hue_step is in degrees per member.
struct PictureTemplate {
    PictureSpec spec;
    float hue_step = 0.0f;
};

// Accepts [64, 32] or a single side, where 64 means 64 × 64. Without the key, or after an error,
// the spec keeps the size it had.
void read_size(FieldReader& f, PictureSpec& spec) {
    const json_t* v = f.find("size");
    if (v == nullptr) return;
    // Writes `out` only for a valid side. jansson reads 64.0 as a real number, so json_is_integer
    // refuses it.
    auto side = [](const json_t* j, int& out) {
        if (!json_is_integer(j)) return false;
        const json_int_t i = json_integer_value(j);
        // The range is tested in the wide JSON type before the cast, so a huge number cannot wrap
        // into a valid int.
        if (i < 1 || i > kMaxSide) return false;
        out = static_cast<int>(i);
        return true;
    };
    int w = 0, h = 0;
    bool ok;
    if (json_is_array(v)) {
        ok = json_array_size(v) == 2 && side(json_array_get(v, 0), w) && side(json_array_get(v, 1), h);
    } else {
        ok = side(v, w);
        h = w;
    }
    if (!ok) {
        f.fail("size", "expected [width, height] or one side, whole numbers 1 .. " + std::to_string(kMaxSide));
        return;
    }
    spec.width = w;
    spec.height = h;
}

// The size has to be read first: the base box, the bounds of the paint, the defaults of the shape
// details and the scaling of the layers all derive from it.
PictureTemplate read_picture(FieldReader& f) {
    PictureTemplate t;
    PictureSpec& s = t.spec;
    read_size(f, s);
    Layer& base = s.base;
    base.w = static_cast<float>(s.width);
    base.h = static_cast<float>(s.height);
    base.shape = read_shape(f, "shape", Shape::Rect);
    // Has to come before read_paint, since setting it afterwards would overwrite a fill from the
    // manifest. The optional is dereferenced unchecked, so the literal must stay a colour that
    // parse_colour accepts.
    base.paint.fill = *parse_colour("#f9c6d8");
    read_paint(f, std::min(base.w, base.h), base.paint);
    read_shape_details(f, base.w, base.h, base);
    s.layers = read_layers(f, s.width, s.height);
    if (auto text = f.text("label")) {
        Label label;
        label.text = *text;
        label.colour = f.colour("label_colour").value_or(Colour{1, 1, 1, 1});
        label.size = static_cast<float>(f.number("label_size", 0.0, 0.0, kMaxSide));
        // The label's colour and size are looked up only when there is a label. An empty text is
        // an error, not a way to switch the label off.
        if (label.text.empty()) {
            f.fail("label", "is empty (leave it out for no label)");
        } else {
            s.label = label;
        }
    }
    t.hue_step = static_cast<float>(f.number("hue_step", 0.0, -360.0, 360.0));
    return t;
}

// Turns all colours of a paint by the same angle, so a gradient and its outline shift together.
// Optional colours that are not set stay unset.
void turn_hue(Paint& paint, float degrees) {
    paint.fill = rotate_hue(paint.fill, degrees);
    if (paint.fill_bottom) paint.fill_bottom = rotate_hue(*paint.fill_bottom, degrees);
    if (paint.outline) paint.outline = rotate_hue(*paint.outline, degrees);
}

// `step` counts members from 0, while `n` is the number in the path. With range [5, 7] and
// hue_step 30, member 6 has step 1, is turned by 30 degrees and shows 6 for "{n}" in its label.
PictureSpec picture_for(const PictureTemplate& t, int step, int n, const std::string& /*path*/) {
    // Works on a copy of the template, so the turns of earlier members do not add up.
    PictureSpec s = t.spec;
    const float turn = t.hue_step * static_cast<float>(step);
    // A member without a turn keeps its colours exactly as written, with no rounding from a hue
    // conversion.
    if (turn != 0.0f) {
        turn_hue(s.base.paint, turn);
        for (Layer& layer : s.layers) {
            // keep_hue is looked at for layers only; the base paint above is turned regardless.
            if (!layer.paint.keep_hue) turn_hue(layer.paint, turn);
        }
    }
    if (s.label) s.label->text = replace_n(s.label->text, n);
    return s;
}

struct SoundTemplate {
    SoundSpec spec;
    double pitch_step = 0.0;  // semitones per family member
};

// Default length in seconds for a sound that gives none.
double default_duration(SoundKind kind) {
    switch (kind) {
        case SoundKind::Tone:
            return 0.25;
        case SoundKind::Chime:
            return 0.7;
        case SoundKind::Sweep:
            return 0.45;
        case SoundKind::Noise:
            return 0.35;
        case SoundKind::Silence:
            return 0.2;
        case SoundKind::Bed:
            return 4.0;
    }
    // Serves a kind without a case above and gives the function a result on every path.
    return 0.25;
}

// The order matters twice: the kind selects the defaults for duration, volume and notes, and the
// duration limits attack and release.
SoundTemplate read_sound(FieldReader& f) {
    constexpr double kLowHz = 20.0;
    constexpr double kHighHz = 10000.0;  // below half the 22050 Hz rate
    SoundTemplate t;
    SoundSpec& s = t.spec;
    s.kind = f.choice<SoundKind>("kind",
                                 {{"tone", SoundKind::Tone},
                                  {"chime", SoundKind::Chime},
                                  {"sweep", SoundKind::Sweep},
                                  {"noise", SoundKind::Noise},
                                  {"silence", SoundKind::Silence},
                                  {"bed", SoundKind::Bed}},
                                 SoundKind::Tone);
    s.duration = f.number("duration", default_duration(s.kind), 0.01, 30.0);
    s.volume = f.number("volume", s.kind == SoundKind::Bed ? 0.35 : 0.5, 0.0, 1.0);
    // Where the spec's own field is passed as the fallback, its initial value in SoundSpec is the
    // default.
    s.frequency = f.number("frequency", s.frequency, kLowHz, kHighHz);
    s.waveform = f.choice<Waveform>(
        "waveform", {{"sine", Waveform::Sine}, {"triangle", Waveform::Triangle}, {"square", Waveform::Square}},
        Waveform::Sine);
    s.notes = f.numbers("notes", kLowHz, kHighHz);
    // Only chimes and beds get default notes; for the other kinds the list stays empty.
    if (s.notes.empty()) {
        if (s.kind == SoundKind::Chime) s.notes = {784.0, 1046.5, 1318.5};
        if (s.kind == SoundKind::Bed) s.notes = {261.63, 329.63, 392.0};
    }
    s.from = f.number("from", s.from, kLowHz, kHighHz);
    s.to = f.number("to", s.to, kLowHz, kHighHz);
    s.bursts = f.integer("bursts", 1, 1, 64);
    s.brightness = f.number("brightness", s.brightness, 0.0, 1.0);
    // Half the duration is the upper limit for each, so a given attack and release cannot overlap:
    // a sound of 0.2 s allows at most 0.1 s for either.
    s.attack = f.number("attack", s.attack, 0.0, s.duration / 2.0);
    s.release = f.number("release", s.release, 0.0, s.duration / 2.0);
    t.pitch_step = f.number("pitch_step", 0.0, -24.0, 24.0);
    return t;
}

SoundSpec sound_for(const SoundTemplate& t, int step, int /*n*/, const std::string& path) {
    SoundSpec s = t.spec;
    // Twelve semitones double the frequency. With pitch_step 2 the third member has step 2, so the
    // factor is 2^(4/12), about 1.26, and 440 Hz becomes about 554 Hz. The first member has step 0
    // and keeps its pitches.
    const double factor = std::pow(2.0, t.pitch_step * step / 12.0);
    if (factor != 1.0) {
        s.frequency *= factor;
        s.from *= factor;
        s.to *= factor;
        for (double& note : s.notes) note *= factor;
    }
    // `path` is the member's expanded path, so the seed is worked out per member and not once per
    // family.
    s.seed = seed_of(path);
    return s;
}

// Reads one manifest into `set`. It keeps references to the file name, the text and the set, so
// all three must outlive it.
class FileParser {
public:
    FileParser(const std::string& file, std::string_view text, ManifestSet& set)
        : file_(file), text_(text), set_(set) {}

    void run() {
        json_error_t err;
        // Without JSON_REJECT_DUPLICATES jansson would silently keep the last of two equal keys in
        // an object.
        JsonPtr root(json_loadb(text_.data(), text_.size(), JSON_REJECT_DUPLICATES, &err));
        if (!root) {
            set_.errors.push_back(file_ + ":" + std::to_string(err.line) + ":" + std::to_string(err.column) + ": " +
                                  err.text);
            return;
        }
        if (!json_is_object(root.get())) {
            set_.errors.push_back(file_ + ":1: the manifest must be a JSON object, found " +
                                  describe_json_type(root.get()));
            return;
        }
        check_keys(root.get(), {"defaults", "pictures", "sounds", "comment"}, file_, set_.errors);
        // Has to run before the lists, as their entries look up missing fields in the sections
        // found here.
        read_defaults(root.get());
        read_list(root.get(), "pictures", &FileParser::read_picture_entry);
        read_list(root.get(), "sounds", &FileParser::read_sound_entry);
    }

private:
    void read_defaults(const json_t* root) {
        const json_t* defaults = json_object_get(root, "defaults");
        if (defaults == nullptr) return;
        const std::string where = file_ + ":" + std::to_string(line_of(text_, "\"defaults\""));
        if (!json_is_object(defaults)) {
            set_.errors.push_back(where + ": \"defaults\": expected an object");
            return;
        }
        check_keys(defaults, {"picture", "sound", "comment"}, where + ": defaults", set_.errors);
        picture_defaults_ = section(defaults, "picture", where);
        sound_defaults_ = section(defaults, "sound", where);
        if (picture_defaults_ != nullptr) {
            check_keys(picture_defaults_, {VC_PICTURE_KEYS}, where + ": defaults.picture", set_.errors);
        }
        if (sound_defaults_ != nullptr) {
            check_keys(sound_defaults_, {VC_SOUND_KEYS}, where + ": defaults.sound", set_.errors);
        }
    }

    // Gives null for a missing section and for one of the wrong type, the latter with an error.
    // Entries are then read without defaults, so their own mistakes still come out in the same
    // run.
    const json_t* section(const json_t* defaults, const char* key, const std::string& where) {
        const json_t* s = json_object_get(defaults, key);
        if (s != nullptr && !json_is_object(s)) {
            set_.errors.push_back(where + ": defaults." + key + ": expected an object");
            return nullptr;
        }
        return s;
    }

    // The member pointer lets pictures and sounds share the walk. A broken entry is skipped but
    // still counted, so the index in each label is the zero-based place in the file.
    void read_list(const json_t* root, const char* key,
                   void (FileParser::*read_entry)(const json_t*, const std::string&)) {
        const json_t* list = json_object_get(root, key);
        if (list == nullptr) return;
        if (!json_is_array(list)) {
            set_.errors.push_back(file_ + ":" + std::to_string(line_of(text_, in_quotes(key))) + ": \"" + key +
                                  "\": expected an array");
            return;
        }
        for (size_t i = 0; i < json_array_size(list); ++i) {
            const json_t* entry = json_array_get(list, i);
            std::string label = std::string(key) + "[" + std::to_string(i) + "]";
            if (!json_is_object(entry)) {
                set_.errors.push_back(file_ + ": " + label + ": expected an object, found " +
                                      describe_json_type(entry));
                continue;
            }
            (this->*read_entry)(entry, label);
        }
    }

    // Locates the entry for messages: "common.json:12: pictures[3] "misc/home.png"".
    std::string where_of(const json_t* entry, const std::string& label, int& line) {
        // The line is also handed back for the entry's Origin; 0 stands for unknown.
        line = 0;
        for (const char* key : {"path", "pattern"}) {
            const json_t* name = json_object_get(entry, key);
            // A name that is not a string is passed over here and reported by read_naming, with a
            // message that carries only the label.
            if (json_is_string(name)) {
                line = line_of(text_, in_quotes(json_string_value(name)));
                return file_ + (line > 0 ? ":" + std::to_string(line) : "") + ": " + label + " " +
                       in_quotes(json_string_value(name));
            }
        }
        return file_ + ": " + label;
    }

    void read_picture_entry(const json_t* entry, const std::string& label) {
        const json_t* also = json_object_get(entry, "also");
        if (also == nullptr) {
            read_picture(entry, label);
            return;
        }
        // "also" is not among the keys read_picture accepts, so it is taken out first. json_copy
        // is shallow: the copy has its own key table and shares the values, so deleting the key
        // leaves the parsed entry intact for read_copies.
        JsonPtr self(json_copy(const_cast<json_t*>(entry)));
        json_object_del(self.get(), "also");
        read_picture(self.get(), label);
        read_copies(entry, also, label);
    }

    // The free function needs its full name here, because inside the class this method hides it.
    void read_picture(const json_t* entry, const std::string& label) {
        read_entry(entry, label, {"path", "pattern", "range", VC_PICTURE_KEYS}, picture_defaults_,
                   ::vc::assetgen::read_picture, picture_for);
    }

    // "also": [{"path" or "pattern", "size", "canvas"}, ...]: the same drawing
    // at further paths, at another size or showing another part of the canvas
    // (a thumbnail that matches its picture). A copy of a family has its range.
    void read_copies(const json_t* entry, const json_t* also, const std::string& label) {
        int line;
        const std::string where = where_of(entry, label, line) + ": \"also\"";
        if (!json_is_array(also)) {
            set_.errors.push_back(where + ": expected a list of {\"path\" or \"pattern\", \"size\", \"canvas\"}");
            return;
        }
        // A copy must be named the way its entry is, since it takes over the entry's range: a
        // pattern needs one and a path must not have one.
        const bool family = json_object_get(entry, "pattern") != nullptr;
        const char* naming = family ? "pattern" : "path";
        const char* other = family ? "path" : "pattern";
        for (size_t i = 0; i < json_array_size(also); ++i) {
            const json_t* copy = json_array_get(also, i);
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!json_is_object(copy)) {
                set_.errors.push_back(at + ": expected an object, found " + describe_json_type(copy));
                continue;
            }
            check_keys(copy, {"path", "pattern", "size", "canvas", "comment"}, at, set_.errors);
            if (json_object_get(copy, naming) == nullptr || json_object_get(copy, other) != nullptr) {
                set_.errors.push_back(at + ": needs \"" + naming + "\" (and not \"" + other + "\"), as its entry has");
                continue;
            }
            // Each copy starts from the untouched entry, so the size or canvas of one does not
            // leak into the next.
            JsonPtr picture(json_copy(const_cast<json_t*>(entry)));
            // "range" is left in on purpose; it gives a copied family its members.
            for (const char* key : {"also", "path", "pattern", "comment"}) json_object_del(picture.get(), key);
            // A size or canvas the copy leaves out keeps the entry's value. json_object_set takes
            // a reference of its own, so the borrowed value stays valid in both objects.
            for (const char* key : {naming, "size", "canvas"})
                if (json_t* value = json_object_get(copy, key)) json_object_set(picture.get(), key, value);
            read_picture(picture.get(), label + ".also[" + std::to_string(i) + "]");
        }
    }

    void read_sound_entry(const json_t* entry, const std::string& label) {
        read_entry(entry, label, {"path", "pattern", "range", VC_SOUND_KEYS}, sound_defaults_, read_sound, sound_for);
    }

    // Either kind of entry: its naming, its fields over the file's defaults, then
    // one resolved entry per member (`member(t, step, n, path)`), or none on an error.
    template <class Template, class Spec>
    void read_entry(const json_t* entry, const std::string& label, std::initializer_list<const char*> keys,
                    const json_t* defaults, Template (*read)(FieldReader&),
                    Spec (*member)(const Template&, int, int, const std::string&)) {
        int line;
        const std::string where = where_of(entry, label, line);
        // The field readers report through the shared list and not through a result, so a longer
        // list is the sign that this entry failed. Errors of earlier entries are already in the
        // count and do not matter.
        const size_t errors_before = set_.errors.size();
        check_keys(entry, keys, where, set_.errors);
        Naming naming;
        if (!read_naming(entry, where, set_.errors, naming)) return;
        FieldReader fields({entry, defaults}, where, set_.errors);
        const Template t = read(fields);
        if (set_.errors.size() != errors_before) return;
        // Range [3, 5] gives n = 3, 4, 5 with steps 0, 1, 2.
        for (int n = naming.first; n <= naming.last; ++n) {
            const std::string path = naming.family ? replace_n(naming.name, n) : naming.name;
            set_.entries.push_back({path, {file_, line}, member(t, n - naming.first, n, path)});
        }
    }

    const std::string& file_;
    std::string_view text_;
    ManifestSet& set_;
    // Borrowed from the document that run() owns, so both are valid only while run() is working.
    const json_t* picture_defaults_ = nullptr;
    const json_t* sound_defaults_ = nullptr;
};

}  // namespace

std::string to_string(const Origin& origin) {
    return origin.line > 0 ? origin.file + ":" + std::to_string(origin.line) : origin.file;
}

void parse_manifest(const std::string& file_name, std::string_view text, ManifestSet& into) {
    // Recorded before parsing, so a file with errors is listed too.
    into.files.push_back(file_name);
    FileParser(file_name, text, into).run();
}

void check_duplicates(ManifestSet& set) {
    // The pointers refer to elements of set.entries, so nothing may be added to that vector in
    // this loop; only set.errors grows.
    std::map<std::string, const AssetEntry*> first_seen;
    for (const AssetEntry& e : set.entries) {
        // emplace leaves an existing element alone, so each later declaration is compared with the
        // first one. A path declared three times gives two errors.
        auto [it, inserted] = first_seen.emplace(e.path, &e);
        if (!inserted) {
            set.errors.push_back("duplicate output path " + in_quotes(e.path) + ": declared in " +
                                 to_string(it->second->origin) + " and in " + to_string(e.origin));
        }
    }
}

ManifestSet load_manifest_dir(const fs::path& dir) {
    ManifestSet set;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        set.errors.push_back(dir.string() + ": manifest directory not found");
        return set;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        // Looks at the folder itself and not at its subfolders; the extension is compared with
        // case.
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory iteration has no defined order. Sorting keeps the order of entries and errors the
    // same on every machine.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        set.errors.push_back(dir.string() + ": no *.json manifest files");
        return set;
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            set.errors.push_back(file.string() + ": cannot be opened");
            // The remaining files are still read, so their errors appear in the same run.
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        parse_manifest(file.string(), text.str(), set);
    }
    check_duplicates(set);
    return set;
}

}  // namespace vc::assetgen
