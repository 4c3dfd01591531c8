/*
 * Exposes the VELVETCREST_VERSION macro through a function with C linkage.
 */
#include "velvetcrest/version.h"

extern "C" const char* velvetcrest_version(void) { return VELVETCREST_VERSION; }
