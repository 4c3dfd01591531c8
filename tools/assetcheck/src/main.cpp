// velvetcrest-assetcheck: checks an asset pack against everything the game's
// scenes name, and lints their layout for small fingers (docs/asset-pack.md,
// "Checking the pack"). Exit status 1 when
// there is any finding, 2 on a bad command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "LayoutLint.h"
#include "PackCheck.h"
#include "PackOrigins.h"
#include "app/VelvetcrestApp.h"
#include "command_line.h"
#include "pack_locator.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

// Sets up the engine's file lookup for the chosen pack, runs the pack check and the layout lint
// over the same requirements, prints both sets of findings and turns their number into the exit
// status.
int main(int argc, char** argv) {
    std::string pack, onlyScene;
    // The build supplies these two folders; the options below replace them.
    std::string manifestDir = VC_MANIFEST_DIR;
    std::string committedDir = VC_COMMITTED_DIR;
    bool gameLog = false;
    auto app = vctool::makeCommandLine("velvetcrest-assetcheck",
                                       "velvetcrest-assetcheck: checks an asset pack against everything the game's "
                                       "scenes name.\n");
    app->add_option("--pack", pack, "the asset pack (default: $VC_PACK_DIR, else the build's)")->type_name("DIR");
    app->add_option("--manifest-dir", manifestDir,
                    "the generator's manifests, to name the entry behind a file\n"
                    "(default: the source tree's assets/manifest)")
        ->type_name("DIR");
    app->add_option("--committed", committedDir, "the committed pack files (default: the source tree's assets/files)")
        ->type_name("DIR");
    app->add_option("--scene", onlyScene, "check only that scene's requirements (unused files are not listed)")
        ->type_name("NAME");
    app->add_flag(
        "--game-log", gameLog,
        "show every log line of the game on standard error\n(default: its errors only; the findings say the rest)");
    app->footer("Exit status 0 when there is no finding, 1 when there is any, 2 on a bad command line.");
    // A status here means that the run ends now, before the engine is touched.
    if (auto status = vctool::parseCommandLine(*app, argc, argv)) return *status;

    std::string error;
    pack = vcplay::locatePack(pack, error);
    // No pack was found, so the reason is shown as a command line error and not as a finding.
    if (pack.empty()) return vctool::commandLineError(*app, error);
    // The findings say what the pack lacks; the engine's own lines about it only with --game-log.
    stage::Log::setPlatformLevel(gameLog ? stage::LogLevel::Debug : stage::LogLevel::Error);

    stage::FileUtils* files = stage::FileUtils::getInstance();
    // Both checks look names up through this shared instance, so the root and the search paths
    // must be in place before either runs.
    files->setResourceRoot(pack);
    for (const std::string& path : VelvetcrestApp::searchPaths()) files->addSearchPath(path);

    std::vector<AssetRequirements> selected;
    for (const AssetRequirements& req : packRequirements())
        if (onlyScene.empty() || req.scene == onlyScene) selected.push_back(req);
    // Catches a mistyped scene name, which would otherwise check nothing and exit with 0.
    if (selected.empty()) {
        return vctool::commandLineError(*app, "no requirements" + (onlyScene.empty() ? "" : " for " + onlyScene));
    }

    const PackOrigins origins(manifestDir, committedDir);
    // With a single scene the files of all the others would look unused, so the list is made only
    // for a full run. The origins are passed by address and must outlive both checks.
    PackReport report = checkPack(selected, &origins, onlyScene.empty());
    // The lint's findings join the same list, so they count towards the total and the exit status
    // too.
    for (Finding& f : lintLayout(selected, &origins)) report.findings.push_back(std::move(f));
    for (const Finding& f : report.findings) std::printf("%s\n", describe(f).c_str());
    for (const std::string& path : report.unused) {
        const std::string origin = origins.of(path);
        // The separator is printed only when there is an origin to follow it.
        std::printf("unused: %s%s%s\n", path.c_str(), origin.empty() ? "" : "; ", origin.c_str());
    }
    std::printf("velvetcrest-assetcheck: %zu scene(s), %zu files read in %s: %zu finding(s), %zu unused\n",
                selected.size(), report.filesRead, pack.c_str(), report.findings.size(), report.unused.size());
    // Unused files are listed and counted but do not make the run fail.
    return report.findings.empty() ? 0 : 1;
}
