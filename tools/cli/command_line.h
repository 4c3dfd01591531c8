#pragma once
// The command line of every tool, read the same way: --help and --version on
// standard output with status 0, an error as one line on standard error with
// status 2. Values are given as "--name value" or "--name=value"; an option
// given twice keeps the last value.

#include <CLI/App.hpp>
#include <CLI/Validators.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vctool {

// A tool's command line with --help (-h) and --version in it; `description`
// opens the help.
std::unique_ptr<CLI::App> makeCommandLine(const std::string& tool, const std::string& description);

// What reading a command line came to.
struct ParseResult {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    // Help: the help; Version: "tool VERSION"; Error: "tool: error: ... (see --help)".
    std::string text;
    // 0 for help and version, 2 for an error (a tool that runs chooses its own).
    int status() const { return kind == Kind::Error ? 2 : 0; }
};

// Reads `args` (argv[1] onwards) into the options of `app`.
ParseResult readCommandLine(CLI::App& app, const std::vector<std::string>& args);

// For main(): reads argv and prints what the result says (help and version on
// standard output, an error on standard error). Returns the exit status when
// the tool stops there, nullopt when it goes on to run.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv);

// A command-line error found after reading (like an option that must be
// given), printed in the same form; returns 2.
int commandLineError(const CLI::App& app, const std::string& message);

// Checks with this project's messages, for CLI::Option::check.
// A finite number >= min.
CLI::Validator numberAtLeast(double min);
// A whole number in [min, max].
CLI::Validator wholeNumberIn(long long min, long long max);

}  // namespace vctool
