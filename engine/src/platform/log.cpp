#include "stage/platform/log.h"

#include <cstdarg>

namespace stage {

void log(const char* format, ...) {}
void logTagged(const char* tag, const char* format, ...) {}

int Log::addSink(Sink sink) { return 0; }
void Log::removeSink(int id) {}
void Log::setQuiet(bool quiet) {}
std::vector<std::string> Log::lines() { return {}; }
void Log::clear() {}
bool Log::contains(const std::string& text) { return false; }

}  // namespace stage
