#pragma once
// The autoplayers by the class name of the layer they play: the flow scenes
// and overlays are listed in AutoplayRegistry.cpp, one line each; an
// activity's is the one its catalog row's scene has in ActivityAutoplayers.cpp.

#include <memory>
#include <string>
#include <vector>

#include "autoplay/SceneAutoplayer.h"

// A new autoplayer for layers of class `className`; null when there is none.
std::unique_ptr<SceneAutoplayer> makeAutoplayer(const std::string& className);
bool hasAutoplayer(const std::string& className);
std::vector<std::string> autoplayerNames();
