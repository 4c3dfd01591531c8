// velvetcrest-assetcheck: lists every file, node and animation the game's
// scenes need that an asset pack lacks. Exit status 1 when anything is missing.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "AssetCheck.h"
#include "app/VelvetcrestApp.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: velvetcrest-assetcheck [--pack DIR] [--scene NAME] [--verbose]\n"
                 "  --pack DIR    the pack's root folder (default: the pack of this build)\n"
                 "  --scene NAME  check only that scene's requirements\n"
                 "  --verbose     also show the engine's own log lines\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pack = VC_PACK_DIR;
    std::string onlyScene;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pack") && i + 1 < argc)
            pack = argv[++i];
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            onlyScene = argv[++i];
        else if (!std::strcmp(argv[i], "--verbose"))
            verbose = true;
        else
            return usage();
    }
    stage::Log::setQuiet(!verbose);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(pack, ec);
    if (!ec) pack = absolute.lexically_normal().string();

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

    const auto missing = findMissingAssets(selected);
    for (const MissingAsset& m : missing) std::printf("%s\n", describeMissing(m).c_str());
    std::printf("velvetcrest-assetcheck: %zu scene(s) checked in %s, %zu missing\n", selected.size(), pack.c_str(),
                missing.size());
    return missing.empty() ? 0 : 1;
}
