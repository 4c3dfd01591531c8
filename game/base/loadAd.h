#pragma once
// The base of every scene: the effects toolkit plus the sound manager the
// scene plays through, and the advertisement-loading overlay.

#include "base/Animations.h"
#include "base/Music.h"

namespace stage {
class Layer;
class Menu;
}  // namespace stage

class loadAd : public Animations, public Music {
public:
    // Shows the advertisement-loading overlay over `layer`; `menu` (may be null)
    // is disabled while it shows.
    void loadInterAd(stage::Layer* layer, stage::Menu* menu);

protected:
    loadAd() = default;
    ~loadAd() override;
};
