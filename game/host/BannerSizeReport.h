#pragma once
// The host's report of the banner's height ("bundleid" in a reply's params):
// stored for the scenes' vertical squeeze, then the banner is hidden until a
// scene shows it again.

#include <jansson.h>

// `bundleid` is the member's value: a decimal string (atoi rules: leading
// blanks and digits count, anything else gives 0) or a JSON integer.
void ApplyBannerSizeReport(json_t* bundleid);
