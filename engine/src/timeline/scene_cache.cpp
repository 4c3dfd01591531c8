/*
 * Keeps one parsed document, or the reason it failed to parse, per full path, so different names
 * that resolve to one file share an entry.
 */
#include "timeline/scene_cache.h"

#include <map>

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace stage {

namespace {

struct Entry {
    std::shared_ptr<const SceneDocument> doc;
    std::string error;  // when doc is null
};

std::map<std::string, Entry>& cache() {
    static std::map<std::string, Entry> byPath;
    return byPath;
}

}  // namespace

std::shared_ptr<const SceneDocument> loadSceneDocument(const std::string& file, std::string* error) {
    auto& c = cache();
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // Nothing is stored for a file that is not found, so the next request looks for it again.
    if (full.empty()) {  // the lookup has logged it
        if (error) *error = "scene file \"" + file + "\" not found";
        return nullptr;
    }
    auto it = c.find(full);
    if (it == c.end()) {
        Entry e;
        e.doc = readSceneDocument(FileUtils::getInstance()->getStringFromFile(full), full, e.error);
        if (!e.doc) logAssetError("%s", e.error.c_str());
        it = c.emplace(full, std::move(e)).first;
    }
    if (!it->second.doc && error) *error = it->second.error;
    return it->second.doc;
}

// A document still held through a shared_ptr outlives this; the next request parses its file anew.
void clearSceneDocumentCache() { cache().clear(); }

}  // namespace stage
