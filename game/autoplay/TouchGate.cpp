#include "autoplay/TouchGate.h"

#include "stage/storage/settings.h"

bool sceneTouchOpen() { return stage::Settings::getInstance()->getBoolForKey("touchState", true); }
