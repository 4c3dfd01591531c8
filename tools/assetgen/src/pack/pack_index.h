#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vc::assetgen {

// The stamps of the files the generator wrote last time, kept in the pack as
// ".assetgen-index" ("<16 hex digits> <path>" per line). A file whose entry
// has the same stamp and still exists is up to date.
class PackIndex {
public:
    static constexpr const char* kFileName = ".assetgen-index";

    // An unreadable or damaged index is empty (everything is rewritten) and
    // sets `warning`; a missing one is simply empty.
    static PackIndex load(const std::filesystem::path& file, std::string& warning);

    std::optional<std::uint64_t> stamp(const std::string& path) const;
    void set(const std::string& path, std::uint64_t stamp) { stamps_[path] = stamp; }
    const std::map<std::string, std::uint64_t>& stamps() const { return stamps_; }

    // Replaces the file atomically.
    bool save(const std::filesystem::path& file, std::string& error) const;

private:
    std::map<std::string, std::uint64_t> stamps_;
};

}  // namespace vc::assetgen
