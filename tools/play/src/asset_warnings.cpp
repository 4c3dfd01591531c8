#include "asset_warnings.h"

#include <cstdio>
#include <cstring>

#include "stage/platform/log.h"

namespace vcplay {

AssetWarnings::AssetWarnings(bool echo) {
    sink_ = stage::Log::addSink([this, echo](const std::string& tag, const std::string& line) {
        if (tag != stage::kAssetTag) return;
        if (count_++ == 0) first_ = line;
        if (echo) std::fprintf(stderr, "warning: %s\n", line.c_str());
    });
}

AssetWarnings::~AssetWarnings() { stage::Log::removeSink(sink_); }

}  // namespace vcplay
