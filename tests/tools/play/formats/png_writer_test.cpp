/*
 * Checks writePng by reading its files back with libpng and by giving it input it has to refuse.
 * The writer takes rows bottom first with premultiplied colour, and the file must hold them top
 * first with straight alpha.
 */
#include "png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "pack_locator.h"

namespace {

// Returns an empty list on failure and leaves w and h as they were, so callers set them to 0
// beforehand and notice a failed read by the size.
std::vector<png_byte> readRgba(const std::string& path, png_uint_32& w, png_uint_32& h) {
    png_image image;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // The format has to be chosen before the buffer is sized, because PNG_IMAGE_SIZE depends on
    // it: four bytes per pixel for RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. No background is needed, since
    // the alpha channel is kept.
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
    w = image.width;
    h = image.height;
    return px;
}

}  // namespace

TEST(PngWriter, WritesTopRowFirstWithStraightAlpha) {
    vcplay::TemporaryFolder dir;
    // With an empty folder path the file name below would point at the root of the file system.
    ASSERT_FALSE(dir.path().empty());
    // Rows bottom first, premultiplied: bottom row opaque red, half-covered green;
    // top row opaque blue, transparent.
    std::vector<std::uint8_t> pixels = {255, 0, 0,   255, 0, 64, 0, 128,  // bottom
                                        0,   0, 255, 255, 0, 0,  0, 0};   // top
    std::string path = dir.path() + "/shot.png", error;
    ASSERT_TRUE(vcplay::writePng(2, 2, pixels, path, error)) << error;

    png_uint_32 w = 0, h = 0;
    auto px = readRgba(path, w, h);
    ASSERT_EQ(w, 2u);
    ASSERT_EQ(h, 2u);
    std::vector<png_byte> want = {0,   0, 255, 255, 0, 0,   0, 0,     // top row first
                                  255, 0, 0,   255, 0, 128, 0, 128};  // 64 / (128/255) = 127.5 → 128
    EXPECT_EQ(px, want);
}

TEST(PngWriter, ReportsAnEmptyScreenAndAnUnwritablePath) {
    vcplay::TemporaryFolder dir;
    std::string error;
    EXPECT_FALSE(vcplay::writePng(0, 0, {}, dir.path() + "/a.png", error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    error.clear();
    // Two pixels need 8 bytes and the buffer has 4.
    EXPECT_FALSE(vcplay::writePng(2, 1, {1, 2, 3, 255}, dir.path() + "/a.png", error)) << "short buffer";

    // Cleared so that text left by the call before cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(vcplay::writePng(1, 1, {1, 2, 3, 255}, dir.path() + "/no/such/folder/a.png", error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
    // The two refused calls aimed at this name must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/a.png"));
}
