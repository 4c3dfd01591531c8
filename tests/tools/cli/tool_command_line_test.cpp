// Every tool reads its command line the same way: --help and --version on
// standard output with status 0, a wrong option as one line on standard error
// with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/temp_folder.h"

namespace {

// An empty `exe` stands for a tool that was not built; SetUp skips its tests.
struct Tool {
    const char* name;
    const char* exe;
};

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.name; }

const Tool kTools[] = {
    {"velvetcrest-play", VC_PLAY_EXE},
    {"velvetcrest-assetgen", VC_ASSETGEN_EXE},
    {"velvetcrest-assetcheck", VC_ASSETCHECK_EXE},
    {"velvetcrest-desktop", VC_DESKTOP_EXE},
};

// A status of -1 is kept for a run that did not end in a normal exit, so it matches neither 0 nor
// 2.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// A file that can't be opened reads as an empty string, the same as a tool that printed nothing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ToolCommandLine : public ::testing::TestWithParam<Tool> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no empty command reaches the
        // shell.
        if (!*GetParam().exe) GTEST_SKIP() << GetParam().name << " is not built";
    }
    // The shell sends the two streams to separate files, which are read only after std::system has
    // returned and the tool is done. `args` goes to the shell as it stands and is split at spaces
    // there.
    RunResult run(const std::string& args) {
        const std::string out = tmp.path() + "out.txt", err = tmp.path() + "err.txt";
        const std::string cmd = std::string(GetParam().exe) + " " + args + " > '" + out + "' 2> '" + err + "'";
        const int rc = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back
        // as 512, and WEXITSTATUS takes the 2 out again.
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(out), readFile(err)};
    }
    vc_test::TempFolder tmp;
};

TEST_P(ToolCommandLine, HelpGoesToStandardOutputWithStatusZero) {
    for (const char* flag : {"--help", "-h"}) {
        const RunResult r = run(flag);
        EXPECT_EQ(r.status, 0) << flag;
        // rfind with position 0 looks at the very start only, so a result of 0 means that the text
        // begins with the name.
        EXPECT_EQ(r.out.rfind(std::string(GetParam().name) + ": ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Usage: " + std::string(GetParam().name) + " [OPTIONS]"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST_P(ToolCommandLine, VersionIsTheProjectsOwn) {
    const RunResult r = run("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(GetParam().name) + " " + VC_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

TEST_P(ToolCommandLine, AWrongOptionIsOneLineWithStatusTwo) {
    const std::string name = GetParam().name;
    struct Case {
        const char* args;
        std::string line;
    } cases[] = {
        {"--no-such-option", "The following argument was not expected: --no-such-option"},
        {"stray", "The following argument was not expected: stray"},
    };
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err.rfind(name + ": error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.ends_with(" (see --help)\n")) << r.err;
        // The first line break must also be the last character. Empty text would pass here, with
        // both sides the largest size_t, and is caught by the checks above.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolCommandLine, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& tool) {
                             // The prefix is 12 characters long, which leaves "play" or
                             // "assetgen". Test names can't hold a hyphen, so a new tool needs the
                             // same prefix and no further hyphen after it.
                             return std::string(tool.param.name).substr(12);  // after "velvetcrest-"
                         });

}  // namespace
