// Particle file text → reader, simulation and drawing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stage/core/ref.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_system.h"
#include "stage/platform/log.h"
#include "stage/render/renderer.h"

// Parses the input as a particle configuration and, if that succeeds, runs a system through
// updates, draws, a stop and a reset. Nothing is compared: a run fails only by crashing or
// tripping a sanitizer. Global settings are made once per process, and the pool and log are
// emptied after each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        stage::Log::setQuiet(true);
        stage::FileUtils::getInstance()->setResourceRoot("/nonexistent-vc-fuzz/");  // pictures: not found
        return true;
    }();
    (void)ready;
    std::string error;
    auto config = stage::ParticleConfig::fromText(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  "fuzz.plist", error);
    if (config) {
        stage::RefPtr<stage::ParticleSystem> system = stage::ParticleSystem::createWithConfig(config);
        stage::Renderer renderer;
        // Begins with no time passing, and ends with a step far longer than a frame.
        for (float dt : {0.0f, 1.0f / 30, 0.5f, 3.0f}) {
            system->update(dt);
            system->draw(&renderer, stage::AffineTransform::IDENTITY, 255, stage::Color3B::WHITE);
        }
        system->stopSystem();
        system->update(1.0f);
        system->resetSystem();
        system->update(0.25f);
    }
    // Runs after the RefPtr above has let go, so objects do not pile up from input to input.
    stage::AutoreleasePool::drain();
    stage::Log::clear();
    return 0;
}
