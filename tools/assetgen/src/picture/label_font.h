#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vc::assetgen {

// The installed font the labels are drawn with (Debian fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A FreeType face. Not thread-safe: each worker thread opens its own.
class LabelFont {
public:
    // Null with `error` set when the file is missing or not a font.
    static std::unique_ptr<LabelFont> open(const std::filesystem::path& file, std::string& error);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    // Draws `text` (UTF-8, one line) centred into a width × height coverage
    // mask (0..1 per pixel, row-major). A `pixel_size` of 0 sizes the ink to
    // half the height, or less where it would pass 80% of the width. False with
    // `error` set for bad UTF-8 or a character the font lacks.
    bool draw_centred(std::string_view text, float pixel_size, int width, int height, std::vector<float>& mask,
                      std::string& error);

private:
    struct Impl;
    explicit LabelFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vc::assetgen
