// Input script text → the players' script reader. A script that reads is
// written back (as recordings are) and must read again to the very same
// script: what a replay delivers is what was recorded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<vcplay::InputScript> script = vcplay::parseInputScript(text, error);
    if (!script) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string written = vcplay::serializeInputScript(*script);
    const std::optional<vcplay::InputScript> again = vcplay::parseInputScript(written, error);
    if (!again) std::abort();
    if (again->frameRate != script->frameRate || again->screen != script->screen ||
        again->startScene != script->startScene || again->seed != script->seed ||
        again->adCloseDelay != script->adCloseDelay || again->bannerDelay != script->bannerDelay ||
        again->grownUpGate != script->grownUpGate || again->endFrame != script->endFrame ||
        again->events != script->events)
        std::abort();
    return 0;
}
