#pragma once
// Addresses as the network code takes them.

#include <string>

namespace stage {

// True for "http://..." and "https://..." (any letter case).
bool isHttpUrl(const std::string& url);

// `reference` read against `base` as a link in a page at `base` is read: an
// absolute address stays as it is, a relative one ("icons.png", "/x/y.png")
// is taken from base's server and folder. "" when either cannot be read.
std::string resolveUrl(const std::string& base, const std::string& reference);

}  // namespace stage
