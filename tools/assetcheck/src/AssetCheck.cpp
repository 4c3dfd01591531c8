/*
 * Compares the names each scene asks for with what the file lookup finds and what the parsed scene
 * files contain, and turns each gap into one entry. The shared FileUtils does the lookups, so its
 * resource root and search paths have to be set before the call. Parsed scene files are kept for
 * the length of one call only.
 */
#include "AssetCheck.h"

#include <algorithm>
#include <map>

#include "stage/io/file_utils.h"
#include "stage/timeline/scene_file.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

struct SceneFileRead {
    bool ok = false;
    stage::SceneFile::Contents contents;
    std::string error;  // why it could not be read ("" when it is not there)
};

}  // namespace

std::vector<MissingAsset> findMissingAssets(const std::vector<AssetRequirements>& requirements) {
    stage::FileUtils* files = stage::FileUtils::getInstance();
    std::vector<MissingAsset> missing;
    // Several scenes load the same scene file; read each once.
    std::map<std::string, SceneFileRead> read;

    for (const AssetRequirements& req : requirements) {
        for (const std::string& file : req.files)
            if (!files->isFileExist(file)) missing.push_back({req.scene, "file", file, ""});

        for (const SceneFileNeeds& needs : req.sceneFiles) {
            // try_emplace makes a fresh entry on the first request only, so a failed read is
            // remembered too and not tried again. The failure is still reported for each scene
            // that asks for the file.
            auto [it, first] = read.try_emplace(needs.file);
            SceneFileRead& file = it->second;
            // A file that is not there leaves ok false and error empty, so its line carries no
            // reason in brackets.
            if (first && files->isFileExist(needs.file))
                file.ok = stage::SceneFile::describe(needs.file, file.contents, file.error);
            if (!file.ok) {
                missing.push_back({req.scene, "scene file", needs.file, file.error});
                // There are no contents to compare with; going on would report each node and
                // animation as well and bury the one cause.
                continue;
            }
            const stage::SceneFile::Contents& contents = file.contents;
            for (const std::string& path : needs.nodePaths)
                if (!contains(contents.nodePaths, path))
                    missing.push_back({req.scene, "node", needs.file + ": " + path, ""});
            for (const std::string& animation : needs.animations)
                if (!contains(contents.animations, animation))
                    missing.push_back({req.scene, "animation", needs.file + ": " + animation, ""});
        }
    }
    return missing;
}

std::string describeMissing(const MissingAsset& m) {
    std::string line = m.scene + ": missing " + m.what + " " + m.name;
    if (!m.detail.empty()) line += " (" + m.detail + ")";
    return line;
}
