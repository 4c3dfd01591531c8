/*
 * Runs a command through the shell, gathers its output until the pipe closes and then collects the
 * exit status; if the pipe cannot be opened, the result keeps its defaults.
 */
#include "run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace vc::assetgen::testing {

CommandResult run_command(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe) != nullptr) result.output += buf;
    const int raw = pclose(pipe);
    // pclose() returns a wait status, from which the exit code has to be extracted.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace vc::assetgen::testing
