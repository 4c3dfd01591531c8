#include "stage/timeline/scene_file.h"

namespace stage {

Node* SceneFile::createNode(const std::string& file) { return nullptr; }
Timeline* SceneFile::createTimeline(const std::string& file) { return nullptr; }
bool SceneFile::describe(const std::string& file, Contents& out, std::string& error) {
    error = "not implemented";
    return false;
}
void SceneFile::clearCache() {}

}  // namespace stage
