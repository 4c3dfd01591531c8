#pragma once
// Parsed scene documents by full path: each file is read and parsed once and
// then built as often as asked. A file that fails to parse is remembered too,
// so its log line appears once.

#include <memory>
#include <string>

#include "timeline/scene_document.h"

namespace stage {

// The document of `file` (looked up through the search paths); null when the
// file is missing or malformed (logged; `error` gets the reason when given).
std::shared_ptr<const SceneDocument> loadSceneDocument(const std::string& file, std::string* error = nullptr);
void clearSceneDocumentCache();

}  // namespace stage
