/*
 * Measures a line of text or draws it into a coverage mask with FreeType. Opening starts the
 * library and then loads the face. Measuring and drawing share one layout routine, which decodes
 * the UTF-8, looks up the glyphs and walks a pen along the baseline, growing the ink bounds and,
 * when there is a mask, adding coverage to it. Sharing that walk is what makes the measured bounds
 * match the drawn ink at the same size. The face carries the current pixel size and glyph, so both
 * operations change state inside it.
 */
#include "picture/label_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>

namespace vc::assetgen {
namespace {

// The lead byte's high bits tell how many continuation bytes follow, and each of those adds six
// bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives U+00E9.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return std::nullopt;
        }
        // Refuses a sequence cut off by the end of the text before its missing bytes are read: a
        // lead byte that wants two more, at i = 0 in a 2-byte string, gives 2 >= 2.
        if (i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

struct Ink {
    // Starts inverted, so the first min and max take the glyph's own edges, and bounds that no
    // glyph touched count as empty.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // pixels, y down
    bool empty() const { return left > right; }
};

}  // namespace

struct LabelFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        // The face belongs to the library and must go first: FT_Done_FreeType would free it too
        // and leave this handle dangling.
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

LabelFont::LabelFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
LabelFont::~LabelFont() = default;

std::unique_ptr<LabelFont> LabelFont::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "label font not found: " + file.string() +
                " (install the Debian package fonts-dejavu-core, or pass --font)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Face(impl->library, file.c_str(), 0, &impl->face) != 0) {
        error = "label font cannot be loaded: " + file.string();
        return nullptr;
    }
    return std::unique_ptr<LabelFont>(new LabelFont(std::move(impl)));
}

bool LabelFont::lay_out(std::string_view text, unsigned pixel_size, int dx, int dy, int width, int height,
                        std::vector<float>* mask, InkBox& ink, std::string& error) {
    const std::optional<std::vector<char32_t>> chars = decode_utf8(text);
    if (!chars) {
        error = "label is not valid UTF-8";
        return false;
    }
    FT_Face face = impl_->face;
    std::vector<FT_UInt> glyphs;
    // All characters are looked up before any is rendered, so a missing one fails with the mask
    // untouched. FreeType returns index 0 for a character the face does not map.
    for (char32_t cp : *chars) {
        const FT_UInt g = FT_Get_Char_Index(face, cp);
        if (g == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
            error = std::string("label character ") + code + " is not in the font";
            return false;
        }
        glyphs.push_back(g);
    }
    if (FT_Set_Pixel_Sizes(face, 0, std::max(pixel_size, 1u)) != 0) {
        error = "label cannot be set at " + std::to_string(pixel_size) + " px";
        return false;
    }
    Ink bounds;
    long pen = 0;  // 26.6 fixed point
    FT_UInt previous = 0;
    for (FT_UInt g : glyphs) {
        // Kerning moves the pen before the glyph is placed, since it depends on the pair. 0 can
        // mean "no previous glyph" because the lookup above lets no index 0 through.
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, g, FT_KERNING_DEFAULT, &kern) == 0) pen += kern.x;
        }
        previous = g;
        if (FT_Load_Glyph(face, g, FT_LOAD_RENDER) != 0) {
            error = "label cannot be drawn";
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // The pen counts 64ths of a pixel, so 650 >> 6 puts it at pixel 10. bitmap_top counts
        // upwards from the baseline and is negated for y down: 12 puts the first row at -12.
        const int x0 = static_cast<int>(pen >> 6) + slot->bitmap_left;
        const int y0 = -slot->bitmap_top;
        if (bm.width > 0 && bm.rows > 0) {
            bounds.left = std::min(bounds.left, x0);
            bounds.right = std::max(bounds.right, x0 + static_cast<int>(bm.width));
            bounds.top = std::min(bounds.top, y0);
            bounds.bottom = std::max(bounds.bottom, y0 + static_cast<int>(bm.rows));
        }
        if (mask != nullptr) {
            for (unsigned row = 0; row < bm.rows; ++row) {
                // dx and dy shift only the drawn pixels; the bounds stay relative to the pen's
                // start. Pixels that land outside the mask are skipped, so text may hang over its
                // edges.
                const int y = y0 + static_cast<int>(row) + dy;
                if (y < 0 || y >= height) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = x0 + static_cast<int>(col) + dx;
                    if (x < 0 || x >= width) continue;
                    const float c = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col] / 255.0f;
                    float& m = (*mask)[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                    // Neighbouring glyphs can touch the same pixel, so their coverage adds up and
                    // is capped at full.
                    m = std::min(1.0f, m + c);
                }
            }
        }
        // A space has no bitmap, so it leaves bounds and mask alone but still advances the pen.
        pen += slot->advance.x;
    }
    ink = bounds.empty() ? InkBox{} : InkBox{bounds.left, bounds.top, bounds.right, bounds.bottom};
    return true;
}

bool LabelFont::measure(std::string_view text, unsigned pixel_size, InkBox& ink, std::string& error) {
    return lay_out(text, pixel_size, 0, 0, 0, 0, nullptr, ink, error);
}

bool LabelFont::draw(std::string_view text, unsigned pixel_size, int pen_x, int baseline, int width, int height,
                     std::vector<float>& mask, std::string& error) {
    InkBox ink;
    return lay_out(text, pixel_size, pen_x, baseline, width, height, &mask, ink, error);
}

}  // namespace vc::assetgen
