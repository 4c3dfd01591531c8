#pragma once
// Where the asset pack and the game's writable folder are.

#include <string>

namespace vcplay {

// The pack folder: `given` when not empty, else $VC_PACK_DIR, else <build>/pack
// found from the program's own location (<build>/tools/<tool>/<program>), else
// the pack of the build tree the program was built in. "" with `error` set when
// none of them holds a pack.
std::string locatePack(const std::string& given, std::string& error);

// True when `dir` looks like an asset pack (a folder with the game's search folders).
bool looksLikePack(const std::string& dir);

// A folder made for this run and removed with everything in it at destruction.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "velvetcrest-play");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // "" when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace vcplay
