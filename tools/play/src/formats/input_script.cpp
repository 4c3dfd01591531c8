/*
 * Turns JSON text into a flat list of primitive input events in frame order, and writes such a
 * list back as JSON. parseInputScript reads the settings first, because the frame rate decides how
 * times and frame limits are judged, then passes the entries of "events" one by one to
 * expandEvent, which appends to one shared vector that is sorted at the end. Bad input below that
 * level is thrown as ScriptError and caught in parseInputScript, so callers see only nullopt and
 * an error text. The load and save functions add file access around these two directions.
 */
#include "input_script.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "screen_size.h"
#include "stage/io/file_utils.h"

namespace vcplay {

namespace {

// Gives back the one reference the owner holds. What json_object_get and json_array_get return is
// borrowed from this root, so those pointers must not outlive it or be released on their own.
struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// Thrown inside the parser only; turned into the error text at the top.
struct ScriptError {
    // The finished message without the file's path, which loadInputScript puts in front.
    std::string what;
};

// The index counts from 0, so the first entry of the list is reported as "event 0". Since this
// never returns, readFrame can end in a call to it without a return value.
[[noreturn]] void fail(std::size_t index, const std::string& what) {
    throw ScriptError{"event " + std::to_string(index) + ": " + what};
}

// Just below this bound neighbouring floats are 1/128 apart, so a coordinate still keeps its place
// to well under a hundredth of a unit.
constexpr double kMaxCoordinate = 100000;

// A missing key arrives here as a null value, which json_is_array answers with false, so absent
// and malformed points end in the same error.
stage::Vec2 readPoint(json_t* value, std::size_t index, const char* key) {
    if (!json_is_array(value) || json_array_size(value) != 2 || !json_is_number(json_array_get(value, 0)) ||
        !json_is_number(json_array_get(value, 1)))
        fail(index, std::string("\"") + key + "\" must be [x, y] (design units)");
    // json_number_value takes integers and reals alike, so [10, 20.5] is a valid point.
    double x = json_number_value(json_array_get(value, 0));
    double y = json_number_value(json_array_get(value, 1));
    // Points outside the window are input too, but not beyond what a float holds exactly enough to write back.
    if (!(std::abs(x) <= kMaxCoordinate) || !(std::abs(y) <= kMaxCoordinate))
        fail(index, std::string("\"") + key + "\" must lie within 100000 design units of the origin");
    // Narrowing comes after the range check, so it can round a value but not overflow.
    return {float(x), float(y)};
}

// A script covers at most a day of play: a later frame ("time": 1e300, a
// frame near 2^63) is refused rather than waited for.
constexpr double kMaxScriptSeconds = 24 * 3600;

// The widest case is 1000 frames per second, 86400000 frames; at the default 30 it is 2592000.
// parseInputScript limits the rate before this is used.
json_int_t maxScriptFrame(int frameRate) { return json_int_t(kMaxScriptSeconds) * frameRate; }

// Exactly one of "frame" and "time" has to be present. Both ways are capped at a day, so the later
// additions of drag steps or touch counts stay far from the end of 64 bits.
std::uint64_t readFrame(json_t* event, std::size_t index, int frameRate) {
    json_t* frame = json_object_get(event, "frame");
    json_t* time = json_object_get(event, "time");
    if (frame && time) fail(index, "give \"frame\" or \"time\", not both");
    if (frame) {
        // The sign is checked before the cast to unsigned, where -1 would become a huge frame. A
        // real such as 10.0 is refused too, as it is not a JSON integer.
        if (!json_is_integer(frame) || json_integer_value(frame) < 0 ||
            json_integer_value(frame) > maxScriptFrame(frameRate))
            fail(index, "\"frame\" must be a whole number from 0 to " + std::to_string(maxScriptFrame(frameRate)) +
                            " (a day)");
        return std::uint64_t(json_integer_value(frame));
    }
    // At 30 frames per second 0.5 s gives 15 - 0.000001, rounded up to frame 15, while 0.51 s
    // gives about 15.3 and so frame 16. Without the slack, a product a rounding error above 15
    // would slip to 16. Time 0 stays at frame 0.
    if (time) {
        if (!json_is_number(time) || !(json_number_value(time) >= 0) || !(json_number_value(time) <= kMaxScriptSeconds))
            fail(index, "\"time\" must be a number of seconds from 0 to 86400 (a day)");
        // The first frame boundary at or after the time (a hair of slack for decimal input).
        return std::uint64_t(std::ceil(json_number_value(time) * frameRate - 1e-6));
    }
    fail(index, "needs \"frame\" or \"time\"");
}

// Fingers are told apart by number; a script's are few.
constexpr json_int_t kMaxScriptFinger = 99;

// Leaving the finger out means finger 0, which matches serializeInputScript, where finger 0 is not
// written.
int readFinger(json_t* event, std::size_t index) {
    json_t* finger = json_object_get(event, "finger");
    if (!finger) return 0;
    if (!json_is_integer(finger) || json_integer_value(finger) < 0 || json_integer_value(finger) > kMaxScriptFinger)
        fail(index, "\"finger\" must be a whole number from 0 to " + std::to_string(kMaxScriptFinger));
    return int(json_integer_value(finger));
}

// The lower bound of 1 matters to the caller: a drag divides by this number. The upper bound
// limits how many events one entry can expand into.
int readSteps(json_t* value, std::size_t index, const char* key, int fallback) {
    if (!value) return fallback;
    if (!json_is_integer(value) || json_integer_value(value) < 1 || json_integer_value(value) > 100000)
        fail(index, std::string("\"") + key + "\" must be a whole number of frames >= 1");
    return int(json_integer_value(value));
}

// One entry of "events" → primitive events appended to `out`.
void expandEvent(json_t* event, std::size_t index, int frameRate, std::vector<InputEvent>& out) {
    if (!json_is_object(event)) fail(index, "must be an object");
    // The frame of the entry's first primitive event; drags and touch lists count on from it.
    std::uint64_t f = readFrame(event, index, frameRate);

    // These keys must agree with the names inputKindName returns, apart from tap, drag and
    // touches, which exist only in the input and are expanded below.
    static const char* const kinds[] = {"tap",    "drag", "touches", "down",       "move",      "up",
                                        "cancel", "back", "closeAd", "background", "foreground"};
    // Points into the static table once found, so it stays valid and can also serve as the key
    // name in error texts.
    const char* kind = nullptr;
    for (const char* k : kinds) {
        // Presence alone counts here: "back": false still selects back, and is refused later for
        // not being true.
        if (!json_object_get(event, k)) continue;
        if (kind) fail(index, std::string("has both \"") + kind + "\" and \"" + k + "\"");
        kind = k;
    }
    if (!kind)
        fail(index, "needs one of tap, drag, touches, down, move, up, cancel, back, closeAd, background, foreground");
    const char* key;
    json_t* value;
    // Unknown members are errors so that a misspelling is noticed; "fingr": 2 would otherwise
    // quietly play as finger 0.
    json_object_foreach(event, key, value) {
        std::string k = key;
        if (k != "frame" && k != "time" && k != "finger" && k != kind) fail(index, "unknown member \"" + k + "\"");
    }
    json_t* body = json_object_get(event, kind);
    std::string k = kind;
    const bool atNoPoint = k == "back" || k == "closeAd" || k == "background" || k == "foreground";
    // Refused even when it is 0, since these kinds carry no finger.
    if (atNoPoint && json_object_get(event, "finger")) fail(index, "\"" + k + "\" has no finger");
    const int finger = readFinger(event, index);
    // Marks where this entry's events begin in the shared vector, so that the finger is set on
    // them and not on those of earlier entries.
    const std::size_t first = out.size();

    // Press and release share one frame. Their order in the vector is what keeps the press first,
    // and the stable sort preserves it.
    if (k == "tap") {
        stage::Vec2 p = readPoint(body, index, "tap");
        out.push_back({f, InputKind::TouchDown, p});
        out.push_back({f, InputKind::TouchUp, p});
    } else if (k == "drag") {
        if (!json_is_object(body)) fail(index, "\"drag\" must be {\"from\": [x, y], \"to\": [x, y], \"frames\": n}");
        stage::Vec2 from = readPoint(json_object_get(body, "from"), index, "from");
        stage::Vec2 to = readPoint(json_object_get(body, "to"), index, "to");
        int steps = readSteps(json_object_get(body, "frames"), index, "frames", 10);
        json_object_foreach(body, key, value) {
            std::string m = key;
            if (m != "from" && m != "to" && m != "frames") fail(index, "unknown member \"drag." + m + "\"");
        }
        // With 10 frames from [0, 0] to [100, 0] at frame 5, this gives a press at frame 5, moves
        // at frames 6 to 15 in steps of 10 units, and a release at frame 15 in the same place as
        // the last move: 12 events in all.
        out.push_back({f, InputKind::TouchDown, from});
        for (int i = 1; i <= steps; ++i) {
            float a = float(i) / float(steps);
            // The last step takes the end point itself, because from + (to - from) may differ from
            // it by float rounding.
            stage::Vec2 p = i == steps ? to : from + (to - from) * a;
            out.push_back({f + std::uint64_t(i), InputKind::TouchMove, p});
        }
        out.push_back({f + std::uint64_t(steps), InputKind::TouchUp, to});
    } else if (k == "touches") {
        // An empty list has to be refused here, as n - 1 below would wrap around.
        if (!json_is_array(body) || json_array_size(body) == 0)
            fail(index, "\"touches\" must be a non-empty list of [x, y], one per frame");
        std::size_t n = json_array_size(body);
        // Three points at frame 5 become a press at 5, moves at 6 and 7, and a release at 7 on the
        // third point. A single point becomes a press and a release on the same frame, like a tap.
        for (std::size_t i = 0; i < n; ++i) {
            stage::Vec2 p = readPoint(json_array_get(body, i), index, "touches");
            out.push_back({f + i, i == 0 ? InputKind::TouchDown : InputKind::TouchMove, p});
        }
        out.push_back({f + n - 1, InputKind::TouchUp, readPoint(json_array_get(body, n - 1), index, "touches")});
    } else if (atNoPoint) {
        // Matches what serializeInputScript writes for these kinds, a bare true in place of a
        // point.
        if (!json_is_true(body)) fail(index, "\"" + k + "\" must be true");
        const InputKind kind2 = k == "back"         ? InputKind::Back
                                : k == "closeAd"    ? InputKind::CloseAd
                                : k == "background" ? InputKind::Background
                                                    : InputKind::Foreground;
        out.push_back({f, kind2, {}});
    } else {
        // The last branch can only be "cancel", because the other keys of the table were handled
        // above.
        InputKind kind2 = k == "down"   ? InputKind::TouchDown
                          : k == "move" ? InputKind::TouchMove
                          : k == "up"   ? InputKind::TouchUp
                                        : InputKind::TouchCancel;
        out.push_back({f, kind2, readPoint(body, index, kind)});
    }
    // The pushes above leave the finger at its default, so it is filled in here for the whole
    // entry at once.
    for (std::size_t i = first; i < out.size(); ++i) out[i].finger = finger;
}

}  // namespace

// The names double as member keys in the written script, so renaming one here without changing the
// table in expandEvent would produce recordings that no longer parse.
const char* inputKindName(InputKind kind) {
    switch (kind) {
        case InputKind::TouchDown:
            return "down";
        case InputKind::TouchMove:
            return "move";
        case InputKind::TouchUp:
            return "up";
        case InputKind::TouchCancel:
            return "cancel";
        case InputKind::Back:
            return "back";
        case InputKind::CloseAd:
            return "closeAd";
        case InputKind::Background:
            return "background";
        case InputKind::Foreground:
            return "foreground";
    }
    // Reached only by a value outside the enumerators. Having no default case lets the compiler
    // warn when a new kind is not handled.
    return "?";
}

// Looks at the last element only, so the answer holds as long as the events are sorted by frame.
// Code that fills the list by hand must keep that order.
std::uint64_t InputScript::lastFrame() const { return events.empty() ? 0 : events.back().frame; }

// Optional settings that are absent keep the defaults of InputScript. On success the error text is
// left as it was, so the returned optional is what tells the outcome.
std::optional<InputScript> parseInputScript(const std::string& text, std::string& error) {
    json_error_t jerr;
    // A repeated key is an error instead of the later value silently winning, so an entry cannot
    // carry two "frame" members.
    JsonPtr root(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jerr));
    if (!root) {
        error = "line " + std::to_string(jerr.line) + ": " + jerr.text;
        return std::nullopt;
    }
    try {
        if (!json_is_object(root.get())) throw ScriptError{"the script must be a JSON object"};
        InputScript script;
        // Must be read before "endFrame" and "events", whose limits and times are computed with
        // it.
        if (json_t* rate = json_object_get(root.get(), "frameRate")) {
            if (!json_is_integer(rate) || json_integer_value(rate) < 1 || json_integer_value(rate) > 1000)
                throw ScriptError{"\"frameRate\" must be a whole number of frames per second"};
            script.frameRate = int(json_integer_value(rate));
        }
        if (json_t* screen = json_object_get(root.get(), "screen")) {
            // Fetching before the type check is fine: on a value that is not an array, or is too
            // short, json_array_get returns null, and the test below refuses it.
            json_t* w = json_array_get(screen, 0);
            json_t* h = json_array_get(screen, 1);
            if (!json_is_array(screen) || json_array_size(screen) != 2 || !json_is_integer(w) || !json_is_integer(h) ||
                !isScreenSizeAllowed(long(std::clamp<json_int_t>(json_integer_value(w), 0, kMaxScreenSide + 1)),
                                     long(std::clamp<json_int_t>(json_integer_value(h), 0, kMaxScreenSide + 1))))
                throw ScriptError{"\"screen\" must be [width, height] in pixels (sides up to " +
                                  std::to_string(kMaxScreenSide) + ", at most " + std::to_string(kMaxScreenPixels) +
                                  " pixels)"};
            script.screen = stage::Size(float(json_integer_value(w)), float(json_integer_value(h)));
        }
        if (json_t* scene = json_object_get(root.get(), "scene")) {
            if (!json_is_string(scene)) throw ScriptError{"\"scene\" must be a scene name"};
            script.startScene = json_string_value(scene);
        }
        if (json_t* seed = json_object_get(root.get(), "seed")) {
            if (!json_is_integer(seed)) throw ScriptError{"\"seed\" must be a whole number"};
            script.seed = long(json_integer_value(seed));
        }
        // Both delays follow the same rule, so the loop pairs each key with the field it fills. An
        // absent key leaves the field empty, which is different from a delay of 0.
        for (auto [name, field] :
             {std::pair{"adCloseDelay", &script.adCloseDelay}, std::pair{"bannerDelay", &script.bannerDelay}}) {
            json_t* delay = json_object_get(root.get(), name);
            if (!delay) continue;
            if (!json_is_number(delay) || !(json_number_value(delay) >= 0) || !std::isfinite(json_number_value(delay)))
                throw ScriptError{std::string("\"") + name + "\" must be a number of seconds >= 0"};
            *field = json_number_value(delay);
        }
        if (json_t* gate = json_object_get(root.get(), "grownUpGate")) {
            if (!json_is_boolean(gate)) throw ScriptError{"\"grownUpGate\" must be true or false"};
            script.grownUpGate = json_is_true(gate);
        }
        // Judged at the script's own rate: at 60 frames per second the largest value is 5184000.
        if (json_t* end = json_object_get(root.get(), "endFrame")) {
            if (!json_is_integer(end) || json_integer_value(end) < 0 ||
                json_integer_value(end) > maxScriptFrame(script.frameRate))
                throw ScriptError{"\"endFrame\" must be a whole number of frames from 0 to " +
                                  std::to_string(maxScriptFrame(script.frameRate)) + " (a day)"};
            script.endFrame = std::uint64_t(json_integer_value(end));
        }
        // The list is required, but it may be empty; a missing key fails the same test as a wrong
        // type.
        json_t* events = json_object_get(root.get(), "events");
        if (!json_is_array(events)) throw ScriptError{"\"events\" must be a list"};
        std::vector<InputEvent> out;
        for (std::size_t i = 0; i < json_array_size(events); ++i)
            expandEvent(json_array_get(events, i), i, script.frameRate, out);
        // Entries may stand in any order and may overlap: a tap at frame 5 lands amid the moves of
        // a drag over frames 0 to 10. Events of one frame keep the script's order, without which a
        // tap's release could come before its press.
        std::stable_sort(out.begin(), out.end(),
                         [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
        script.events = std::move(out);
        return script;
    } catch (const ScriptError& e) {
        error = e.what;
        return std::nullopt;
    }
}

// Read errors and parse errors both name the file, so the caller can print the text as it is.
std::optional<InputScript> loadInputScript(const std::string& path, std::string& error) {
    std::string text, why;
    if (!stage::FileUtils::readWholeFile(path, text, why)) {
        error = "cannot read " + path + " (" + why + ")";
        return std::nullopt;
    }
    auto script = parseInputScript(text, error);
    if (!script) error = path + ": " + error;
    return script;
}

// Unset optionals are left out, so they read back as unset. The _new calls hand each value to its
// container, so releasing the root frees the whole tree.
std::string serializeInputScript(const InputScript& script) {
    JsonPtr root(json_object());
    json_object_set_new(root.get(), "frameRate", json_integer(script.frameRate));
    // The "I" format reads json_int_t from the variable arguments, which is why the float sizes
    // are cast explicitly.
    if (script.screen)
        json_object_set_new(root.get(), "screen",
                            json_pack("[II]", json_int_t(script.screen->width), json_int_t(script.screen->height)));
    if (script.startScene) json_object_set_new(root.get(), "scene", json_string(script.startScene->c_str()));
    if (script.seed) json_object_set_new(root.get(), "seed", json_integer(*script.seed));
    if (script.adCloseDelay) json_object_set_new(root.get(), "adCloseDelay", json_real(*script.adCloseDelay));
    if (script.bannerDelay) json_object_set_new(root.get(), "bannerDelay", json_real(*script.bannerDelay));
    // Written only when on, since an absent key reads back as false.
    if (script.grownUpGate) json_object_set_new(root.get(), "grownUpGate", json_true());
    if (script.endFrame) json_object_set_new(root.get(), "endFrame", json_integer(json_int_t(*script.endFrame)));
    // The root owns the array from the next line on; the plain pointer is still used to fill it
    // and stays valid while the root lives.
    json_t* events = json_array();
    json_object_set_new(root.get(), "events", events);
    for (const InputEvent& e : script.events) {
        json_t* item = json_object();
        json_object_set_new(item, "frame", json_integer(json_int_t(e.frame)));
        // The two shapes mirror expandEvent: true for a kind without a point, [x, y] for a touch.
        if (!isTouch(e.kind))
            json_object_set_new(item, inputKindName(e.kind), json_true());
        else
            json_object_set_new(item, inputKindName(e.kind), json_pack("[ff]", double(e.at.x), double(e.at.y)));
        if (e.finger != 0) json_object_set_new(item, "finger", json_integer(e.finger));
        json_array_append_new(events, item);
    }
    // One event per line keeps recordings readable and diffable.
    std::string out = "{\n";
    const char* key;
    json_t* value;
    json_object_foreach(root.get(), key, value) {
        // The events are written by hand after the loop, so the comma behind each setting is
        // always followed by another member.
        if (std::string(key) == "events") continue;
        // JSON_ENCODE_ANY is needed because these values can be bare numbers or strings, which
        // json_dumps otherwise refuses. The returned text belongs to the caller, hence the free.
        char* v = json_dumps(value, JSON_COMPACT | JSON_ENCODE_ANY | JSON_ENSURE_ASCII);
        out += "  \"" + std::string(key) + "\": " + v + ",\n";
        free(v);
    }
    out += "  \"events\": [";
    for (std::size_t i = 0; i < json_array_size(events); ++i) {
        // By default reals are printed with 17 significant digits, enough for a double to read
        // back unchanged and so for the float it came from.
        char* v = json_dumps(json_array_get(events, i), JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_ENSURE_ASCII);
        out += (i ? ",\n    " : "\n    ") + std::string(v);
        free(v);
    }
    // An empty list closes on the same line, as [].
    out += json_array_size(events) ? "\n  ]\n}\n" : "]\n}\n";
    return out;
}

// An existing file is emptied on opening, so a failed write does not bring its old content back.
bool saveInputScript(const InputScript& script, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << serializeInputScript(script);
    // Closing flushes the buffer, so the check has to come after it to notice a full disk. The
    // same check covers a file that could not be opened.
    out.close();
    if (!out) {
        error = "cannot write the script " + path;
        return false;
    }
    return true;
}

}  // namespace vcplay
