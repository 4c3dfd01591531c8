#pragma once
// Checks a picture from outside (a download) before the game shows it.

#include <cstdint>
#include <string>

namespace stage {

struct PngLimits {
    int maxSide = 2048;                 // pixels, width and height each
    std::int64_t maxBytes = 4ll << 20;  // the file's size
};

// Whether the file at `fullPath` is a PNG the texture loader decodes, within
// `limits`; otherwise false with why (a phrase naming the file, for a log
// line). Sides are read from the header before any pixel memory is taken.
// Touches no shared state: safe on any thread.
// `width` and `height`, when given, receive the picture's size.
bool checkPngFile(const std::string& fullPath, const PngLimits& limits, std::string& why, int* width = nullptr,
                  int* height = nullptr);

}  // namespace stage
