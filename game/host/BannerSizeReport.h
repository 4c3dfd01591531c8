#pragma once
// The host's report of the banner's height ("bundleid" in a reply's params):
// stored for the scenes' vertical squeeze, then the banner is hidden until a
// scene shows it again.

#include <jansson.h>

// `bundleid` is the member's value: a decimal string (atoi rules: leading
// blanks and digits count, anything else gives 0) or a JSON integer. A height
// that is negative or more than half the window's is ignored with a log line.
void ApplyBannerSizeReport(json_t* bundleid);

// Whether a banner of `adData` pixels may squeeze a window `windowHeight`
// pixels high: not negative, and leaving at least half of the window (an
// unknown window height, 0, takes any banner that is not negative).
bool BannerHeightFits(int adData, int windowHeight);
