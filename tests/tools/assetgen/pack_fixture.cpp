/*
 * Gives each test its own folder tree, fills it, runs the generator on it and reads back the
 * result. The constructor makes the manifest and committed folders, tests write into them, and
 * generate() passes them on together with the current font. pack_files(), decode_png() and
 * read_bytes() then look at what came out. The pack folder is not created here, so a refused run
 * may leave none at all.
 */
#include "pack_fixture.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vc::assetgen::testing {

namespace fs = std::filesystem;

PackFixture::PackFixture() {
    // The process id keeps parallel test processes apart, the counter keeps apart fixtures within
    // one process.
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised tests have names such as "AllShapes/ShapeTest", and a slash would add a folder
    // level.
    std::replace(name.begin(), name.end(), '/', '_');
    root = fs::temp_directory_path() /
           ("assetgen-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    manifest_dir = root / "manifest";
    files_dir = root / "files";
    pack_dir = root / "pack";
    fs::create_directories(manifest_dir);
    fs::create_directories(files_dir);
}

PackFixture::~PackFixture() {
    // The error_code overload is used because an exception leaving a destructor would end the
    // whole test program.
    std::error_code ec;
    fs::remove_all(root, ec);
}

void PackFixture::write_manifest(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // generate() reads it.
    std::ofstream(manifest_dir / name, std::ios::binary) << text;
}

void PackFixture::write_committed(const std::string& path, const std::string& text) {
    fs::create_directories((files_dir / path).parent_path());
    std::ofstream(files_dir / path, std::ios::binary) << text;
}

GenerateReport PackFixture::generate(bool force) {
    GenerateOptions options;
    options.manifest_dir = manifest_dir;
    options.out_dir = pack_dir;
    options.committed_dir = files_dir;
    options.font = font;
    options.force = force;
    return generate_pack(options);
}

std::vector<std::string> PackFixture::pack_files() const {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(pack_dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(pack_dir)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), pack_dir).generic_string();
        if (rel != ".assetgen-index") out.push_back(rel);
    }
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

std::string PackFixture::all(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

std::optional<DecodedPng> decode_png(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return std::nullopt;
    DecodedPng out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // Must be read before the next line replaces the file's own format with the one wanted for
    // decoding.
    out.rgba8 = image.format == PNG_FORMAT_RGBA;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vc::assetgen::testing
