#include "stage/storage/settings.h"

namespace stage {
namespace {
Settings* g_instance = nullptr;
}

Settings* Settings::getInstance() {
    if (!g_instance) g_instance = new Settings();
    return g_instance;
}
void Settings::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
Settings::Settings() { load(); }
void Settings::load() {}
bool Settings::getBoolForKey(const std::string& key, bool defaultValue) const { return defaultValue; }
int Settings::getIntegerForKey(const std::string& key, int defaultValue) const { return defaultValue; }
std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    return defaultValue;
}
void Settings::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void Settings::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void Settings::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }
void Settings::set(const std::string& key, Value v) { values_[key] = std::move(v); }
bool Settings::flush() { return true; }
std::string Settings::filePath() const { return ""; }

}  // namespace stage
