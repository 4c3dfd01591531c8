/*
 * Answers where a pack file comes from, using an index of manifest entries built once in the
 * constructor and, failing that, a look into the committed folder at each call.
 */
#include "PackOrigins.h"

#include "manifest/manifest_loader.h"

PackOrigins::PackOrigins(const std::filesystem::path& manifestDir, const std::filesystem::path& committedDir)
    : committedDir_(committedDir) {
    std::error_code ec;
    if (manifestDir.empty() || !std::filesystem::is_directory(manifestDir, ec)) return;
    // A manifest with errors still lists the entries it could read; the generator reports the errors.
    const vc::assetgen::ManifestSet set = vc::assetgen::load_manifest_dir(manifestDir);
    // emplace keeps the first entry when two name the same path.
    for (const vc::assetgen::AssetEntry& e : set.entries) generated_.emplace(e.path, to_string(e.origin));
}

std::string PackOrigins::of(const std::string& packPath) const {
    // A manifest entry takes precedence over a committed file with the same path.
    if (auto it = generated_.find(packPath); it != generated_.end()) return "made by " + it->second;
    std::error_code ec;
    if (!committedDir_.empty() && std::filesystem::is_regular_file(committedDir_ / packPath, ec))
        return "committed as " + (committedDir_ / packPath).string();
    return {};
}
