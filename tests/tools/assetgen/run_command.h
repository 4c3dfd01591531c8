#pragma once

#include <string>

namespace vc::assetgen::testing {

struct CommandResult {
    int status = -1;     // exit status; -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

CommandResult run_command(const std::string& command);

}  // namespace vc::assetgen::testing
