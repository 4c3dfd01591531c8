#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

// Every entry of every manifest file, numbered families expanded, plus the
// errors found. Errors name the file, the line where known, and the reason.
struct ManifestSet {
    std::vector<AssetEntry> entries;
    std::vector<std::string> errors;
    std::vector<std::string> files;  // file names read, in order
};

// Reads every "*.json" file of `dir` in name order, then reports output
// paths declared more than once.
ManifestSet load_manifest_dir(const std::filesystem::path& dir);

// Parses one manifest's text into `into`; `file_name` is used in messages.
void parse_manifest(const std::string& file_name, std::string_view text, ManifestSet& into);

// Adds an error for every output path declared twice, naming both places.
void check_duplicates(ManifestSet& set);

}  // namespace vc::assetgen
