#pragma once
// The screens the players make: each side up to 8192 pixels, and at most
// sixteen design windows' pixels (16 x 640 x 960; a 4K screen fits), so the
// screen target and a photo of it stay within what a picture may hold. The
// command line's --size and a script's "screen" both keep to it.

namespace vcplay {

constexpr long kMaxScreenSide = 8192;
constexpr long kMaxScreenPixels = 16L * 640 * 960;

bool isScreenSizeAllowed(long width, long height);

}  // namespace vcplay
