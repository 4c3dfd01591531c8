// Manifest text → the asset generator's manifest reader. Whatever it accepts
// names a file inside the pack: a relative path with no empty, "." or ".."
// part, so no entry can make the generator write outside the pack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "manifest/manifest_loader.h"

namespace {

bool staysInThePack(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::string_view rest = path;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vc::assetgen::ManifestSet set;
    vc::assetgen::parse_manifest("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size), set);
    vc::assetgen::check_duplicates(set);
    for (const std::string& error : set.errors)
        if (error.empty()) std::abort();
    for (const vc::assetgen::AssetEntry& entry : set.entries)
        if (!staysInThePack(entry.path)) std::abort();
    return 0;
}
