// velvetcrest-assetcheck: checks an asset pack against everything the game's
// scenes name, and lints their layout for small fingers (docs/asset-pack.md,
// "Checking the pack"). Exit status 1 when
// there is any finding, 2 on a bad command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "LayoutLint.h"
#include "PackCheck.h"
#include "PackOrigins.h"
#include "app/VelvetcrestApp.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: velvetcrest-assetcheck [--pack DIR] [--manifest-dir DIR] [--committed DIR] [--scene NAME]\n"
                 "                              [--verbose]\n"
                 "  --pack DIR          the pack's root folder (default: the pack of this build)\n"
                 "  --manifest-dir DIR  the generator's manifests, to name the entry behind a file\n"
                 "                      (default: the source tree's assets/manifest)\n"
                 "  --committed DIR     the committed pack files (default: the source tree's assets/files)\n"
                 "  --scene NAME        check only that scene's requirements (unused files are not listed)\n"
                 "  --verbose           also show the engine's own log lines\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pack = VC_PACK_DIR;
    std::string manifestDir = VC_MANIFEST_DIR;
    std::string committedDir = VC_COMMITTED_DIR;
    std::string onlyScene;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        const bool ok = (!std::strcmp(argv[i], "--pack") && value(pack)) ||
                        (!std::strcmp(argv[i], "--manifest-dir") && value(manifestDir)) ||
                        (!std::strcmp(argv[i], "--committed") && value(committedDir)) ||
                        (!std::strcmp(argv[i], "--scene") && value(onlyScene)) ||
                        (!std::strcmp(argv[i], "--verbose") && (verbose = true));
        if (!ok) return usage();
    }
    stage::Log::setQuiet(!verbose);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(pack, ec);
    if (!ec) pack = absolute.lexically_normal().string();
    if (!std::filesystem::is_directory(pack, ec)) {
        std::fprintf(stderr, "velvetcrest-assetcheck: no pack folder at %s\n", pack.c_str());
        return 2;
    }

    stage::FileUtils* files = stage::FileUtils::getInstance();
    files->setResourceRoot(pack);
    for (const std::string& path : VelvetcrestApp::searchPaths()) files->addSearchPath(path);

    std::vector<AssetRequirements> selected;
    for (const AssetRequirements& req : allAssetRequirements())
        if (onlyScene.empty() || req.scene == onlyScene) selected.push_back(req);
    if (selected.empty()) {
        std::fprintf(stderr, "velvetcrest-assetcheck: no requirements%s%s\n", onlyScene.empty() ? "" : " for ",
                     onlyScene.c_str());
        return 2;
    }

    const PackOrigins origins(manifestDir, committedDir);
    PackReport report = checkPack(selected, &origins, onlyScene.empty());
    for (Finding& f : lintLayout(selected, &origins)) report.findings.push_back(std::move(f));
    for (const Finding& f : report.findings) std::printf("%s\n", describe(f).c_str());
    for (const std::string& path : report.unused) {
        const std::string origin = origins.of(path);
        std::printf("unused: %s%s%s\n", path.c_str(), origin.empty() ? "" : "; ", origin.c_str());
    }
    std::printf("velvetcrest-assetcheck: %zu scene(s), %zu files read in %s: %zu finding(s), %zu unused\n",
                selected.size(), report.filesRead, pack.c_str(), report.findings.size(), report.unused.size());
    return report.findings.empty() ? 0 : 1;
}
