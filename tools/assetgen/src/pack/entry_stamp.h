#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

// Every field that changes an entry's file, as text. Where it was declared
// does not count, so moving an entry between manifest files rewrites nothing.
std::string describe(const AssetEntry& entry);

// A 64-bit hash of describe(), `tool_identity` (which build of the generator
// draws it) and, for labelled pictures, `font_identity`; equal stamps mean
// the file would come out the same.
std::uint64_t entry_stamp(const AssetEntry& entry, std::string_view tool_identity, std::string_view font_identity);

}  // namespace vc::assetgen
