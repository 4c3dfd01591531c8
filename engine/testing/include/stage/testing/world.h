#pragma once
// The test harness: a fresh engine with a chosen screen size and a temporary
// writable folder; steps time; injects input; reads back what the game did.
//
// Input is given in design units unless a name says "Screen", and goes in
// through the engine's PlatformInput as a platform's does: touches by finger
// (0 unless given; refused during a fade), the back key, background and
// foreground.

#include <memory>
#include <string>
#include <vector>

#include "stage/audio/audio_engine.h"
#include "stage/math/geometry.h"
#include "stage/scene/node.h"
#include "stage/scene/scene.h"
#include "stage/storage/settings.h"

namespace stage {
struct RenderTarget;
}

namespace stage::testing {

struct WorldOptions {
    Size screen{640, 960};
    double frame = 1.0 / 30;     // seconds per stepped frame
    std::string resourceRoot{};  // "" = the generated asset pack (VC_PACK_DIR), if any
    bool attachScreen = false;   // draw every frame into a screen target
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();  // ends the engine and removes the temporary folder
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- time ---
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` have passed.
    void advance(double seconds);
    double time() const;
    double frame() const { return options_.frame; }

    // --- input (design units) ---
    void tap(Vec2 p, int finger = 0);
    void touchDown(Vec2 p, int finger = 0);
    void touchMove(Vec2 p, int finger = 0);
    void touchUp(Vec2 p, int finger = 0);
    void touchCancel(Vec2 p, int finger = 0);
    // Down at `from`, `steps` moves to `to` one frame apart, then up.
    void drag(Vec2 from, Vec2 to, int steps = 10, int finger = 0);
    void tapScreen(Vec2 pixels);
    // Where a node's anchor point lies in world (design) space.
    static Vec2 worldPositionOf(const Node* node);
    // Centre of a node's bounding box in world space.
    static Vec2 worldCentreOf(const Node* node);
    void tapNode(const Node* node);
    void pressBack();
    void enterBackground();
    void enterForeground();

    // --- read back ---
    Scene* scene() const;
    // First layer child of the running scene cast to T (the game's scene layer).
    template <class T> T* layer() const {
        Scene* s = scene();
        if (!s) return nullptr;
        for (Node* c : s->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Names of the effect files played so far, in order.
    std::vector<std::string> effectsPlayed() const;
    bool effectPlayed(const std::string& file) const;
    const std::vector<AudioEvent>& audio() const;
    void clearAudio();
    Settings& settings() const;
    std::vector<std::string> urlsOpened() const;
    std::vector<std::string> logLines() const;
    bool logged(const std::string& text) const;
    std::string writablePath() const { return writable_; }
    const WorldOptions& options() const { return options_; }

private:
    WorldOptions options_;
    std::string writable_;
    std::unique_ptr<RenderTarget> screen_;  // drawn into when the options attach a screen
};

// Finds a node by a path of names below `root` ("a/b/c"); null when absent.
Node* findPath(Node* root, const std::string& slashPath);

}  // namespace stage::testing
