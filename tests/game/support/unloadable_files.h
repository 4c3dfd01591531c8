#pragma once
// Files that fail to load, found before the pack's own of the same name: a
// scene that needs one cannot be made (its creation gives null), the way a
// damaged or incomplete pack makes it fail.

#include <initializer_list>
#include <string>
#include <vector>

#include "game/support/temp_assets.h"
#include "stage/io/file_utils.h"

namespace vc_test {

class UnloadableFiles {
public:
    explicit UnloadableFiles(std::initializer_list<std::string> names) {
        for (const std::string& name : names) assets_.text(name, "not what this file should hold");
        stage::FileUtils* files = stage::FileUtils::getInstance();
        saved_ = files->getSearchPaths();
        std::vector<std::string> paths = {assets_.root()};
        paths.insert(paths.end(), saved_.begin(), saved_.end());
        files->setSearchPaths(paths);
    }
    ~UnloadableFiles() { stage::FileUtils::getInstance()->setSearchPaths(saved_); }
    UnloadableFiles(const UnloadableFiles&) = delete;
    UnloadableFiles& operator=(const UnloadableFiles&) = delete;

private:
    TempAssets assets_;
    std::vector<std::string> saved_;
};

}  // namespace vc_test
