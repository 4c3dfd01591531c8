/*
 * Sets up a running engine over the content fixtures for one test and takes it down again. The
 * constructor writes the pictures, drops the previous FileUtils instance, creates the world, and
 * then adds the search folders and empties the caches. FileUtils, Log, SceneFile and
 * ParticleConfig hold state shared by the whole process, so what one test leaves there would reach
 * the next. Tests drive the engine through world() and check what was logged through linesWith().
 */
#pragma once
// A test world whose resources are the content fixtures (scene files and
// particle files under fixtures/), plus two pictures written for the test:
// "pics/red.png" (16 × 8) and "pics/blue.png" (4 × 4).

#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_lines.h"
#include "engine/temp_folder.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_config.h"
#include "stage/platform/log.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"

namespace vc_test {

// All rows are alike, so one opaque RGBA row is filled once and written h times. If the file can't
// be opened or libpng fails, the function returns without reporting it.
inline void writeSolidPng(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this branch has to free its structs and
    // close the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(std::size_t(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[std::size_t(x) * 4 + 0] = r;
        row[std::size_t(x) * 4 + 1] = g;
        row[std::size_t(x) * 4 + 2] = b;
        row[std::size_t(x) * 4 + 3] = 255;
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

class ContentWorld {
public:
    ContentWorld() {
        writeSolidPng(pics_ / "pics/red.png", 16, 8, 255, 0, 0);
        writeSolidPng(pics_ / "pics/blue.png", 4, 4, 0, 0, 255);
        stage::Log::setQuiet(true);
        stage::FileUtils::destroyInstance();  // no search paths left from an earlier test
        stage::testing::WorldOptions options;
        options.resourceRoot = std::string(VC_SOURCE_DIR) + "/tests/engine/fixtures/";
        world_ = std::make_unique<stage::testing::World>(options);
        auto* files = stage::FileUtils::getInstance();
        files->addSearchPath("scene_files");
        files->addSearchPath("particles");
        files->addSearchPath(pics_.path());
        stage::SceneFile::clearCache();
        stage::ParticleConfig::clearCache();
        // Cleared last, so that linesWith() finds nothing that was logged during the set-up.
        stage::Log::clear();
    }
    ~ContentWorld() {
        // The world goes first, while the FileUtils instance it ran with still exists.
        world_.reset();
        stage::FileUtils::destroyInstance();
        stage::SceneFile::clearCache();
        stage::ParticleConfig::clearCache();
    }
    stage::testing::World& world() { return *world_; }
    // Log lines that contain `text`.
    static std::vector<std::string> linesWith(const std::string& text) { return logLinesWith(text); }
    static std::string fixture(const std::string& relative) {
        return std::string(VC_SOURCE_DIR) + "/tests/engine/fixtures/" + relative;
    }

private:
    TempFolder pics_;
    std::unique_ptr<stage::testing::World> world_;
};

}  // namespace vc_test
