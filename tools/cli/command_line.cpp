/*
 * Sets up, reads and reports command lines on top of CLI11. makeCommandLine() creates the parser,
 * a tool adds its own options, and parseCommandLine() reads argv through readCommandLine() and
 * prints the outcome. readCommandLine() itself prints nothing and turns the library's exceptions
 * into a ParseResult. The two validators supply the messages for bad numbers.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "velvetcrest/version.h"

namespace vctool {

namespace {

// %g drops trailing zeros, so 0.5 prints as "0.5" where std::to_string would give "0.500000".
std::string numberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

std::unique_ptr<CLI::App> makeCommandLine(const std::string& tool, const std::string& description) {
    auto app = std::make_unique<CLI::App>(description, tool);
    app->set_help_flag("-h,--help", "this text");
    app->set_version_flag("--version", tool + " " + VELVETCREST_VERSION, "the tool's version");
    // Scripts may repeat an option to override an earlier one.
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Options copy these defaults when they are added, so they must be set before a tool adds its
    // own.
    app->option_defaults()->disable_flag_override();
    app->get_formatter()->column_width(28);
    return app;
}

namespace {

std::string errorLine(const CLI::App& app, const std::string& message) {
    return app.get_name() + ": error: " + message + " (see --help)";
}

}  // namespace

ParseResult readCommandLine(CLI::App& app, const std::vector<std::string>& args) {
    // CLI11 takes its arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The help and version exceptions derive from ParseError, so they must be caught before it;
    // otherwise asking for help would end as an error with status 2.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {ParseResult::Kind::Help, app.help()};
    } catch (const CLI::CallForAllHelp&) {
        return {ParseResult::Kind::Help, app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion& e) {
        return {ParseResult::Kind::Version, e.what()};
    } catch (const CLI::ParseError& e) { return {ParseResult::Kind::Error, errorLine(app, e.what())}; }
    return {};
}

// Needs argc of at least 1, since the range starts after the program name.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
    const ParseResult result = readCommandLine(app, std::vector<std::string>(argv + 1, argv + argc));
    switch (result.kind) {
        case ParseResult::Kind::Run:
            return std::nullopt;
        case ParseResult::Kind::Help:
            std::fputs(result.text.c_str(), stdout);
            break;
        case ParseResult::Kind::Version:
            std::printf("%s\n", result.text.c_str());
            break;
        case ParseResult::Kind::Error:
            std::fprintf(stderr, "%s\n", result.text.c_str());
            break;
    }
    return result.status();
}

int commandLineError(const CLI::App& app, const std::string& message) {
    std::fprintf(stderr, "%s\n", errorLine(app, message).c_str());
    return 2;
}

// An empty return string means the value is accepted; other text is the error message.
CLI::Validator numberAtLeast(double min) {
    return CLI::Validator(
        [min](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            const double v = std::strtod(text.c_str(), &end);
            // Empty text parses as 0 without an error, so it needs its own test. *end catches
            // trailing characters as in "5x", errno catches "1e999", and isfinite() refuses "inf"
            // and "nan", which strtod accepts; "nan" would also pass the v < min test.
            if (text.empty() || errno || *end || !std::isfinite(v) || v < min)
                return "needs a number >= " + numberText(min) + ", not \"" + text + "\"";
            return {};
        },
        "", "number");
}

CLI::Validator wholeNumberIn(long long min, long long max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            char* end = nullptr;
            // strtoll sets errno on overflow but never clears it. Without the check, a number too
            // large would become the largest long long and pass when `max` is that value.
            errno = 0;
            const long long v = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || errno || *end || v < min || v > max) {
                std::string range = " >= " + std::to_string(min);
                // The largest long long stands for no upper bound: a minimum of 1 then reads " >=
                // 1", while 1 and 10 read " from 1 to 10".
                if (max != std::numeric_limits<long long>::max())
                    range = " from " + std::to_string(min) + " to " + std::to_string(max);
                if (min == std::numeric_limits<long long>::min()) range = "";
                return "needs a whole number" + range + ", not \"" + text + "\"";
            }
            return {};
        },
        "", "whole number");
}

}  // namespace vctool
