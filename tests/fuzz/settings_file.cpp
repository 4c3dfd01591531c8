// The settings store reading whatever bytes are in its file: never a crash,
// and whatever it kept survives its own write and reload unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

namespace {

const std::string& folder() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/vc-fuzz-settings-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) std::abort();
        stage::Log::setQuiet(true);
        return std::string(made) + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = folder();
    stage::FileUtils::getInstance()->setWritablePath(dir);
    std::remove((dir + "settings.json.bad").c_str());
    if (std::FILE* f = std::fopen((dir + "settings.json").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    stage::Log::clear();

    stage::Settings* s = stage::Settings::getInstance();
    const int level = s->getIntegerForKey("cLevel", -1);
    const bool gate = s->getBoolForKey("touchState", false);
    const std::string text = s->getStringForKey("rulesMetaResponce", "NULL");
    s->setIntegerForKey("fuzzRound", level + 1 == 0 ? 1 : 0);  // forces a write
    if (!s->flush()) std::abort();
    stage::Settings::destroyInstance();

    s = stage::Settings::getInstance();
    if (s->getIntegerForKey("cLevel", -1) != level || s->getBoolForKey("touchState", false) != gate ||
        s->getStringForKey("rulesMetaResponce", "NULL") != text)
        std::abort();
    if (stage::Log::lines().size() > 1)
        std::abort();  // a damaged file was logged at most once, and only the first time
    stage::Settings::destroyInstance();
    return 0;
}
