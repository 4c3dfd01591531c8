#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/pack_generator.h"

namespace vc::assetgen::testing {

// A scratch folder with manifest/, files/ (committed) and pack/ inside,
// removed again after the test.
class PackFixture : public ::testing::Test {
protected:
    PackFixture();
    ~PackFixture() override;

    void write_manifest(const std::string& name, const std::string& text);
    void write_committed(const std::string& path, const std::string& text);
    GenerateReport generate(bool force = false);

    std::filesystem::path pack(const std::string& path) const { return pack_dir / path; }
    // Every file in the pack except the generator's own index, relative paths.
    std::vector<std::string> pack_files() const;
    static std::string all(const std::vector<std::string>& lines);

    std::filesystem::path root;
    std::filesystem::path manifest_dir;
    std::filesystem::path files_dir;
    std::filesystem::path pack_dir;
    std::filesystem::path font = kDefaultFontPath;
};

struct DecodedPng {
    int width = 0;
    int height = 0;
    bool rgba8 = false;  // the file itself is 8-bit RGBA
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};
std::optional<DecodedPng> decode_png(const std::filesystem::path& file);

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);

}  // namespace vc::assetgen::testing
