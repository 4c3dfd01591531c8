#pragma once
// The application object: the game's entry into the engine's life cycle.
// Exactly one exists (made by the start hook, owned by the engine).

#include <string>
#include <vector>

#include "stage/director/application.h"

class VelvetcrestApp : public stage::Application {
public:
    VelvetcrestApp() = default;
    ~VelvetcrestApp() override;

    // RGBA 8 bits each, 24-bit depth, 8-bit stencil.
    void initSurfaceAttributes() override;
    // Configures the view and the search paths and runs the first scene, Policy.
    bool applicationDidFinishLaunching() override;
    // The frame loop stops and starts, and with it the music and every effect
    // that plays; the scene and the stored settings are left alone.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The asset folders appended to the search paths at launch, in order.
    static const std::vector<std::string>& searchPaths();
};
