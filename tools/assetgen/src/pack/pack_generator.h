#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/label_font.h"

namespace vc::assetgen {

struct GenerateOptions {
    std::filesystem::path manifest_dir;
    std::filesystem::path out_dir;  // the pack root
    std::filesystem::path font = kDefaultFontPath;
    // The committed files copied into the pack beside the generated ones; a
    // manifest entry for a path that exists there is an error. Empty: no check.
    std::filesystem::path committed_dir;
    unsigned jobs = 0;   // worker threads; 0 = one per hardware thread
    bool force = false;  // rewrite even what is up to date
};

struct GenerateReport {
    std::size_t entries = 0;
    std::size_t written = 0;
    std::size_t up_to_date = 0;
    std::size_t removed = 0;  // generated last time, no longer in any manifest
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool ok() const { return errors.empty(); }
};

// Reads the manifests and brings the generated part of the pack up to date:
// writes what changed or is missing (each file atomically), removes what a
// manifest no longer lists, and records stamps in the pack's index. Nothing
// is written when a manifest has errors.
GenerateReport generate_pack(const GenerateOptions& options);

}  // namespace vc::assetgen
