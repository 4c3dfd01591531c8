/*
 * Helpers that build up a scene's list of needed assets.
 */
#include "base/AssetRequirements.h"

#include "base/NumberedName.h"

// Both ends are included; a first above last yields an empty list.
std::vector<std::string> AssetRequirements::numbered(const std::string& prefix, int first, int last,
                                                     const std::string& suffix) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(numberedName(prefix, i, suffix));
    return names;
}

SceneFileNeeds& AssetRequirements::sceneFile(const std::string& file) {
    for (SceneFileNeeds& needs : sceneFiles)
        if (needs.file == file) return needs;
    // Growing the vector can move its entries, which invalidates references returned earlier.
    sceneFiles.push_back({file, {}, {}});
    return sceneFiles.back();
}
