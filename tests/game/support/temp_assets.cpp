/*
 * Writes test resources below a fresh temporary folder that lives as long as its object. Both
 * writers pass their path through prepare, so nested folders need no set-up. One-colour pictures
 * go through the per-pixel writer, shader files through the text writer.
 */
#include "game/support/temp_assets.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace vc_test {

namespace {
// Folders that already exist are no error, so several files can share one.
std::string prepare(const std::string& root, const std::string& relativePath) {
    const std::filesystem::path full = std::filesystem::path(root) / relativePath;
    std::filesystem::create_directories(full.parent_path());
    return full.string();
}
}  // namespace

TempAssets::TempAssets() {
    // mkdtemp replaces the X's in place and returns this local array, so the name is copied into
    // root_.
    char pattern[] = "/tmp/vc-assets-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) throw std::runtime_error("cannot make a temporary folder");
    root_ = std::string(dir) + "/";
}

TempAssets::~TempAssets() {
    std::error_code ec;
    // With the error_code, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::text(const std::string& relativePath, const std::string& content) {
    std::ofstream(prepare(root_, relativePath), std::ios::binary) << content;
}

void TempAssets::picture(const std::string& relativePath, int width, int height,
                         const std::function<stage::Color4B(int, int)>& pixel) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const stage::Color4B c = pixel(x, y);
            // Four bytes a pixel, row by row: at width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4
            // = 92.
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows lie without gaps.
    if (!png_image_write_to_file(&image, prepare(root_, relativePath).c_str(), 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + relativePath);
}

void TempAssets::picture(const std::string& relativePath, int width, int height, stage::Color4B colour) {
    picture(relativePath, width, height, [colour](int, int) { return colour; });
}

void TempAssets::shaders() {
    text("shader/SolidColorShader.vsh", "// position, colour and texture coordinate at 0, 1 and 2\n");
    text("shader/SolidColorShader.fsh", "// routine: solid_colour\n");
    text("Shaders/Blur.fsh", "// routine: blur\n");
}

}  // namespace vc_test
