#pragma once
// The host's report of the banner's height ("bundleid" in a reply's params):
// stored for the scenes' vertical squeeze, then the banner is hidden until a
// scene shows it again.

#include <jansson.h>

// `bundleid` is the member's value; a decimal string normally (atoi rules:
// leading digits count, anything else gives 0).
void ApplyBannerSizeReport(json_t* bundleid);

// The banner's height in device pixels from the reported value.
int BannerHeightFromReport(json_t* bundleid);
