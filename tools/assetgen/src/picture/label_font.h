#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vc::assetgen {

// The installed font the labels are drawn with (Debian fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Pixels a text's ink covers: [left, right) × [top, bottom).
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
};

// A FreeType face. Not thread-safe: each worker thread opens its own.
class LabelFont {
public:
    // Null with `error` set when the file is missing or not a font.
    static std::unique_ptr<LabelFont> open(const std::filesystem::path& file, std::string& error);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // Ink bounds, in pixels with y down, of `text` (UTF-8, one line) set at
    // `pixel_size`, relative to the pen's start on the baseline. False with
    // `error` set for bad UTF-8 or a character the font lacks.
    bool measure(std::string_view text, unsigned pixel_size, InkBox& ink, std::string& error);

    // Adds the coverage (0..1) of `text` at `pixel_size` into a width × height
    // mask (row-major), the pen starting at (pen_x, baseline).
    bool draw(std::string_view text, unsigned pixel_size, int pen_x, int baseline, int width, int height,
              std::vector<float>& mask, std::string& error);

private:
    struct Impl;
    bool lay_out(std::string_view text, unsigned pixel_size, int dx, int dy, int width, int height,
                 std::vector<float>* mask, InkBox& ink, std::string& error);
    explicit LabelFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vc::assetgen
