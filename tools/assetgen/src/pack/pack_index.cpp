/*
 * Turns the table of path stamps into text and back. Loading checks the header line first, then
 * parses one line at a time into the map, and gives up the whole index at the first line it cannot
 * read. Saving builds the full text in memory, in the layout the loader expects, and hands it to
 * the atomic writer in one piece.
 */
#include "pack/pack_index.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "pack/atomic_file.h"

namespace vc::assetgen {
namespace {

constexpr std::string_view kHeader = "velvetcrest-assetgen index 1";

}  // namespace

PackIndex PackIndex::load(const std::filesystem::path& file, std::string& warning) {
    PackIndex index;
    std::ifstream in(file);
    if (!in) return index;
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        warning = file.string() + ": not an index of this generator version; regenerating everything";
        return index;
    }
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        std::uint64_t stamp = 0;
        const char* digits_end = line.data() + 16;
        // 18 is 16 digits, a space and at least one path character. from_chars must stop exactly
        // after digit 16, so a stray "g" among the digits marks the line as damaged.
        if (line.size() < 18 || line[16] != ' ' ||
            std::from_chars(line.data(), digits_end, stamp, 16).ptr != digits_end) {
            warning = file.string() + ":" + std::to_string(number) + ": damaged; regenerating everything";
            return PackIndex{};
        }
        index.stamps_[line.substr(17)] = stamp;
    }
    return index;
}

std::optional<std::uint64_t> PackIndex::stamp(const std::string& path) const {
    const auto it = stamps_.find(path);
    if (it == stamps_.end()) return std::nullopt;
    return it->second;
}

bool PackIndex::save(const std::filesystem::path& file, std::string& error) const {
    std::string text(kHeader);
    text += '\n';
    // The map iterates in path order, so equal contents give identical files.
    for (const auto& [path, stamp] : stamps_) {
        char hex[20];
        std::snprintf(hex, sizeof hex, "%016" PRIx64 " ", stamp);
        text += hex;
        text += path;
        text += '\n';
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return write_file_atomically(file, {bytes, text.size()}, error);
}

}  // namespace vc::assetgen
