// velvetcrest-assetgen: writes the pack's pictures and sounds from the
// manifest files. Exit status 0 on success, 1 on any error, 2 on bad usage.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pack/pack_generator.h"

namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: velvetcrest-assetgen --manifest-dir DIR --out PACK_ROOT\n"
                 "                            [--committed DIR] [--font FILE] [--jobs N] [--force]\n"
                 "  --manifest-dir DIR  reads every *.json in DIR, in name order\n"
                 "  --out PACK_ROOT     where the pictures and sounds are written\n"
                 "  --committed DIR     committed pack files; a manifest entry there too is an error\n"
                 "  --font FILE         label font (default %s)\n"
                 "  --jobs N            worker threads (default: one per hardware thread)\n"
                 "  --force             rewrite every file, even the up-to-date ones\n",
                 vc::assetgen::kDefaultFontPath);
}

}  // namespace

int main(int argc, char** argv) {
    vc::assetgen::GenerateOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velvetcrest-assetgen: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--manifest-dir") {
            options.manifest_dir = value();
        } else if (arg == "--out") {
            options.out_dir = value();
        } else if (arg == "--committed") {
            options.committed_dir = value();
        } else if (arg == "--font") {
            options.font = value();
        } else if (arg == "--jobs") {
            const char* text = value();
            char* end = nullptr;
            const long jobs = std::strtol(text, &end, 10);
            if (*end != '\0' || jobs < 1 || jobs > 256) {
                std::fprintf(stderr, "velvetcrest-assetgen: --jobs wants 1 .. 256, not \"%s\"\n", text);
                return 2;
            }
            options.jobs = static_cast<unsigned>(jobs);
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "velvetcrest-assetgen: unknown argument \"%s\"\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }
    if (options.manifest_dir.empty() || options.out_dir.empty()) {
        usage(stderr);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const vc::assetgen::GenerateReport report = vc::assetgen::generate_pack(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& w : report.warnings) {
        std::fprintf(stderr, "velvetcrest-assetgen: warning: %s\n", w.c_str());
    }
    for (const std::string& e : report.errors) { std::fprintf(stderr, "velvetcrest-assetgen: error: %s\n", e.c_str()); }
    std::printf(
        "velvetcrest-assetgen: %zu entries: %zu written, %zu up to date, %zu removed, "
        "%zu errors (%.3f s)\n",
        report.entries, report.written, report.up_to_date, report.removed, report.errors.size(), seconds);
    return report.ok() ? 0 : 1;
}
