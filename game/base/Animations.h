#pragma once
// The effects toolkit every scene inherits: looping tweens, one-shot node
// effects, sparkles, random voices, geometry helpers and the blur program,
// plus the global touch gate ("touchState") and the scene change.

#include <string>
#include <vector>

#include "base/Music.h"
#include "base/loadBanner.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {
class Action;
class EventListener;
class Node;
class ProgramState;
class Scene;
class Sprite;
}  // namespace stage

class PixelCollision;

class Animations : public loadBanner {
public:
    // --- touch gate ---
    void enableSceneTouch();
    void disableSceneTouch();
    bool isSceneTouchEnable() const;

    // --- scene change: a 0.5 s fade through black ---
    // Leaving paths take every listener off first, so nothing answers while
    // the next scene is made. A null scene (one that could not be made) keeps
    // the current one, and the listeners taken off go back, so it answers
    // again; the caller undoes the rest of its leaving. False then.
    bool runScene(stage::Scene* scene);
    bool runWithInterScene(stage::Scene* scene);
    void removeListenersToLeave();

    // --- looping tweens (stopping them is the caller's business) ---
    // Returns the action it runs on `node` (null for a null node), so that one shake can be stopped alone.
    stage::Action* shakeNodeEase(stage::Node* node, float dx, float dy, float duration);
    void shakeNode(stage::Node* node, float dx, float dy, float duration);
    void scaleUpDown(stage::Node* node, float duration, float scaleA, float scaleB);
    void eyeBlink(stage::Node* node, float closedTime);

    // --- one-shot node effects ---
    void reSetNode(stage::Node* node);
    void removeNodeFromScreen(stage::Node* node, float delay);
    void changeTexture(stage::Sprite* sprite, const std::string& fileName);
    // Frames "<prefix><n>.png": n = 1 … frameCount − 1, or frameCount − 1 … 0 when reversed.
    void playAnimation(stage::Sprite* node, int frameCount, const std::string& prefix, float frameDelay, unsigned loops,
                       bool reverse);

    // --- sparkles and voices ---
    void randomSparkle(stage::Node* sparkle);
    void randomSparkleOnSprite(stage::Node* sparkle, stage::Sprite* sprite);
    void playRandomExpression(stage::Node* layer);

    // --- geometry ---
    bool checkCollosion(stage::Node* a, stage::Node* b) const;
    // 1 right-above, 2 left-above, 3 left-below, 4 right-below; 0 on a shared x or y.
    int getQuardent(const stage::Vec2& from, const stage::Vec2& to) const;
    float getAngle(const stage::Vec2& point) const;
    stage::Rect getChildRect(stage::Node* parent, stage::Node* child) const;
    void iMover(float range, stage::Node* eye, const stage::Vec2& base, const stage::Vec2& target);
    bool isPixelTransparentAtLocation(const stage::Vec2& point, stage::Sprite* sprite);
    // A point of the sprite's parent space on a drawn pixel of `sprite`. Gives up
    // after kRandomPointTries misses and returns the centre of the sprite's bounding box.
    stage::Vec2 randomPoint(stage::Sprite* sprite);
    static constexpr int kRandomPointTries = 100;

    // --- blur program (installed on this layer) ---
    void initGLProgram(stage::Node* node);
    void makeNodeBlur(stage::Node* node, float radius);
    stage::ProgramState* getLayerProgramState() const { return layerProgramState.get(); }

    Music& getEffectSound() { return effectSound; }
    PixelCollision* getPixelCollision() const { return pixelCollision; }

protected:
    Animations();
    ~Animations() override;

    // The toolkit's own sound manager (random voices).
    Music effectSound;
    // Not owned: the process-wide pixel test.
    PixelCollision* pixelCollision = nullptr;

private:
    stage::Vec2 randomScreenPoint() const;
    // The engine's layer carries no program of its own, so the toolkit keeps the one it installs.
    stage::RefPtr<stage::ProgramState> layerProgramState;
    // Taken off by removeListenersToLeave; given back when the scene change fails.
    std::vector<stage::RefPtr<stage::EventListener>> listenersTakenToLeave;
};
