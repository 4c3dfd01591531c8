// velvetcrest-assetgen: writes the pack's pictures and sounds from the
// manifest files. Exit status 0 on success, 1 on any error, 2 on bad usage.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <string>

#include "command_line.h"
#include "pack/pack_generator.h"

int main(int argc, char** argv) {
    vc::assetgen::GenerateOptions options;
    // The command line parser keeps references to these strings and fills them while parsing, so
    // they must stay alive until parsing is done.
    std::string manifestDir, outDir, committedDir, font = vc::assetgen::kDefaultFontPath;
    auto app = vctool::makeCommandLine("velvetcrest-assetgen",
                                       "velvetcrest-assetgen: writes the asset pack's pictures and sounds from the "
                                       "manifest files.\n");
    app->add_option("--manifest-dir", manifestDir, "reads every *.json in DIR, in name order (required)")
        ->type_name("DIR");
    app->add_option("--out", outDir, "where the pictures and sounds are written (required)")->type_name("PACK_ROOT");
    app->add_option("--committed", committedDir, "committed pack files; a manifest entry there too is an error")
        ->type_name("DIR");
    app->add_option("--font", font, std::string("label font (default ") + vc::assetgen::kDefaultFontPath + ")")
        ->type_name("FILE");
    // The jobs and force options are written straight into options. When they are not given, the
    // defaults that GenerateOptions sets stay in place.
    app->add_option("--jobs", options.jobs, "worker threads (default: one per hardware thread)")
        ->type_name("N")
        ->check(vctool::wholeNumberIn(1, 256));
    app->add_flag("--force", options.force, "rewrite every file, even the up-to-date ones");
    app->footer("Exit status 0 on success, 1 on any error, 2 on a bad command line.");
    // The test is whether a status came back, not what it is, so a status of 0 also ends the run
    // here.
    if (auto status = vctool::parseCommandLine(*app, argc, argv)) return *status;
    // Checked after reading, so that a wrong option is what is reported first.
    if (manifestDir.empty()) return vctool::commandLineError(*app, "--manifest-dir DIR is required");
    if (outDir.empty()) return vctool::commandLineError(*app, "--out PACK_ROOT is required");
    // Copied only once parsing has filled the strings and both required folders are known to be
    // set. The committed folder is optional and may still be empty here.
    options.manifest_dir = manifestDir;
    options.out_dir = outDir;
    options.committed_dir = committedDir;
    options.font = font;

    // A steady clock, so a change of the system time during the run cannot distort the duration.
    const auto start = std::chrono::steady_clock::now();
    const vc::assetgen::GenerateReport report = vc::assetgen::generate_pack(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Messages go to stderr and the summary to stdout, so each can be redirected without the
    // other.
    for (const std::string& w : report.warnings) {
        std::fprintf(stderr, "velvetcrest-assetgen: warning: %s\n", w.c_str());
    }
    for (const std::string& e : report.errors) { std::fprintf(stderr, "velvetcrest-assetgen: error: %s\n", e.c_str()); }
    // Printed after a failed run too. The %zu fields must match the types of the report's
    // counters.
    std::printf(
        "velvetcrest-assetgen: %zu entries: %zu written, %zu up to date, %zu removed, "
        "%zu errors (%.3f s)\n",
        report.entries, report.written, report.up_to_date, report.removed, report.errors.size(), seconds);
    return report.ok() ? 0 : 1;
}
