#pragma once
// Where the files of a pack come from: a manifest entry of the generator or a
// committed file under assets/files/. Findings name it, so the fix is found
// where the file is made.

#include <filesystem>
#include <map>
#include <string>

class PackOrigins {
public:
    // Either folder may be empty or missing: then nothing comes from it.
    PackOrigins(const std::filesystem::path& manifestDir, const std::filesystem::path& committedDir);

    // "made by <manifest file>:<line>", "committed as <file>", or "" when neither.
    std::string of(const std::string& packPath) const;
    bool known(const std::string& packPath) const { return !of(packPath).empty(); }

private:
    std::map<std::string, std::string> generated_;  // pack path → "file:line"
    std::filesystem::path committedDir_;
};
