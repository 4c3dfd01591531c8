#pragma once
// The engine's log as tests read it: the lines since the last Log::clear()
// that contain a text.

#include <cstddef>
#include <string>
#include <vector>

#include "stage/platform/log.h"

namespace vc_test {

inline std::vector<std::string> logLinesWith(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : stage::Log::lines())
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

inline std::size_t countLogLinesWith(const std::string& text) { return logLinesWith(text).size(); }

}  // namespace vc_test
