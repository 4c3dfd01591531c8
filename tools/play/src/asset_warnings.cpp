/*
 * Counts the log lines that carry the asset tag, through a sink registered for the object's
 * lifetime, and keeps the text of the first.
 */
#include "asset_warnings.h"

#include "stage/platform/log.h"

namespace vcplay {

AssetWarnings::AssetWarnings() {
    sink_ = stage::Log::addSink([this](const stage::LogLine& line) {
        if (line.tag != stage::kAssetTag) return;
        std::lock_guard lock(mutex_);
        if (count_++ == 0) first_ = line.text;
    });
}

// The sink captures `this`, so it must not outlive the object.
AssetWarnings::~AssetWarnings() { stage::Log::removeSink(sink_); }

std::size_t AssetWarnings::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

std::string AssetWarnings::first() const {
    std::lock_guard lock(mutex_);
    return first_;
}

}  // namespace vcplay
