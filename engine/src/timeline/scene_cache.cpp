#include "timeline/scene_cache.h"

#include <map>
#include <set>

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace stage {

namespace {

struct Entry {
    std::shared_ptr<const SceneDocument> doc;
    std::string error;  // when doc is null
};

struct Cache {
    std::map<std::string, Entry> byPath;
    std::set<std::string> missingLogged;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<const SceneDocument> loadSceneDocument(const std::string& file, std::string* error) {
    Cache& c = cache();
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        const std::string reason = "scene file \"" + file + "\" not found";
        if (c.missingLogged.insert(file).second) log("%s", reason.c_str());
        if (error) *error = reason;
        return nullptr;
    }
    auto it = c.byPath.find(full);
    if (it == c.byPath.end()) {
        Entry e;
        e.doc = readSceneDocument(FileUtils::getInstance()->getStringFromFile(full), full, e.error);
        if (!e.doc) log("%s", e.error.c_str());
        it = c.byPath.emplace(full, std::move(e)).first;
    }
    if (!it->second.doc && error) *error = it->second.error;
    return it->second.doc;
}

void clearSceneDocumentCache() {
    cache().byPath.clear();
    cache().missingLogged.clear();
}

}  // namespace stage
