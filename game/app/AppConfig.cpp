/*
 * Holds one process-wide configuration behind a mutex. Whole structs are copied under the lock, so
 * no reader sees half an update.
 */
#include "app/AppConfig.h"

#include <mutex>

namespace {
std::mutex configMutex;
AppConfig& stored() {
    static AppConfig config;
    return config;
}
}  // namespace

AppConfig AppConfig::current() {
    std::lock_guard<std::mutex> lock(configMutex);
    return stored();
}

void AppConfig::set(const AppConfig& config) {
    std::lock_guard<std::mutex> lock(configMutex);
    stored() = config;
}
