#pragma once
// Tells whoever runs the game that it has written the photo of the finished
// look ("GalleryImageName.png" in the writable folder), so a host app can
// save it to the gallery or share it. Called on the game's thread once the
// file is complete on disk.

#include <functional>
#include <string>

namespace PhotoNotice {

using Hook = std::function<void(const std::string& fullPath)>;
// One hook at a time (null removes it).
void setHook(Hook hook);
void photoWritten(const std::string& fullPath);

}  // namespace PhotoNotice
