#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vc::assetgen {

// Writes `bytes` under a temporary name beside `file` and renames it into
// place, so a reader never sees a torn file. The parent folder must exist.
// False with `error` set on failure (the temporary file is removed).
bool write_file_atomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace vc::assetgen
