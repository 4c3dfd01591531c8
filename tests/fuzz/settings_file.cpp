// The settings store reading whatever bytes are in its file: never a crash,
// whatever it kept survives its own write and reload unchanged, and a damaged
// file is logged once, on the load that found it, and never again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

namespace {

// Every input writes the file and syncs it twice over: a folder in memory
// (/dev/shm) makes the syncs free, so the run measures the store, not the
// disk. VC_FUZZ_DIR chooses another parent.
const std::string& folder() {
    static const std::string dir = [] {
        const char* parent = std::getenv("VC_FUZZ_DIR");
        if (!parent || !*parent) parent = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(parent) + "/vc-fuzz-settings-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        stage::Log::setQuiet(true);
        stage::FileUtils::getInstance()->setWritablePath(made);
        return std::string(made) + "/";
    }();
    return dir;
}

void removeFolder() {
    const std::string& dir = folder();
    for (const char* name : {"settings.json", "settings.json.bad", "settings.json.tmp", "settings.json.bad.tmp"})
        std::remove((dir + name).c_str());
    ::rmdir(dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder();
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = folder();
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
    // A value unlike the stored one (of whatever type), so the write really happens.
    const int round = s->getIntegerForKey("fuzzRound", 0) == 0 ? 1 : 0;
    s->setIntegerForKey("fuzzRound", round);
    if (!s->isDirty() || !s->flush()) std::abort();
    const std::size_t linesOfTheFirstLoad = stage::Log::lines().size();
    if (linesOfTheFirstLoad > 1) std::abort();  // a damaged file is one line
    stage::Settings::destroyInstance();

    s = stage::Settings::getInstance();
    if (s->getIntegerForKey("cLevel", -1) != level || s->getBoolForKey("touchState", false) != gate ||
        s->getStringForKey("rulesMetaResponce", "NULL") != text || s->getIntegerForKey("fuzzRound", -1) != round)
        std::abort();
    if (stage::Log::lines().size() != linesOfTheFirstLoad) std::abort();  // what the store wrote reads back clean
    stage::Settings::destroyInstance();
    return 0;
}
