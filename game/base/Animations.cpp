/*
 * Helpers that scenes share: the touch gate, scene changes, tweens, sparkles, small geometry and
 * the blur program. The gate is one stored setting, "touchState", so all Animations objects open
 * and close it together. A scene change may be prepared by removeListenersToLeave(), which parks
 * the event listeners in listenersTakenToLeave until runScene() either drops them or gives them
 * back. The tweens run as actions on the node passed in, while the sparkles start themselves again
 * from a callback after each hop.
 */
#include "base/Animations.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "base/AssetRequirements.h"
#include "base/PixelCollision.h"
#include "base/Random.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/program.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"

using stage::Vec2;

namespace {

constexpr const char* kBlurShader = "Shaders/Blur.fsh";

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 960.0f;
constexpr float kSceneFade = 0.5f;

}  // namespace

// Creating an Animations object opens the touch gate, even if another one had closed it before.
Animations::Animations() {
    stage::Settings::getInstance()->setBoolForKey("touchState", true);
    pixelCollision = PixelCollision::getInstance();
}

Animations::~Animations() = default;

// ---- touch gate ----

void Animations::enableSceneTouch() { stage::Settings::getInstance()->setBoolForKey("touchState", true); }

void Animations::disableSceneTouch() { stage::Settings::getInstance()->setBoolForKey("touchState", false); }

// A setting that was never written counts as open.
bool Animations::isSceneTouchEnable() const {
    return stage::Settings::getInstance()->getBoolForKey("touchState", true);
}

// ---- scene change ----

void Animations::removeListenersToLeave() {
    std::vector<stage::RefPtr<stage::EventListener>> taken =
        stage::Director::getInstance()->getEventDispatcher()->takeAllEventListeners();
    // Appended rather than assigned, so a second call before runScene() keeps the listeners taken
    // by the first. The RefPtrs keep them alive until then.
    listenersTakenToLeave.insert(listenersTakenToLeave.end(), taken.begin(), taken.end());
}

// Without a scene the current one stays, so its listeners go back to the dispatcher and it can be
// touched again. With a scene the taken listeners are released when this function returns. The
// result tells whether a change was started.
bool Animations::runScene(stage::Scene* scene) {
    // Moved out: whichever way this goes, what was taken is settled now.
    std::vector<stage::RefPtr<stage::EventListener>> taken;
    taken.swap(listenersTakenToLeave);
    if (!scene) {
        stage::logWarning("runScene: no scene to run, the current scene stays");
        stage::Director::getInstance()->getEventDispatcher()->restoreEventListeners(taken);
        return false;
    }
    stage::Director::getInstance()->replaceScene(scene, kSceneFade);
    return true;
}

// Goes straight to the given scene, with nothing shown in between.
bool Animations::runWithInterScene(stage::Scene* scene) { return runScene(scene); }

// ---- looping tweens ----

stage::Action* Animations::shakeNodeEase(stage::Node* node, float dx, float dy, float duration) {
    if (!node) return nullptr;
    // The easing spans the whole way out and back, not each leg: the node hardly moves at first,
    // swings out and back around the middle of the loop, then rests again. The action is returned
    // so that the caller can stop it.
    return node->runAction(stage::RepeatForever::create(stage::EaseExponentialInOut(stage::Sequence::create({
        stage::MoveBy::create(duration, Vec2(dx, dy)),
        stage::MoveBy::create(duration, Vec2(-dx, -dy)),
    }))));
}

// The two moves cancel out, so the loop does not drift. Stopping it midway leaves the node off its
// place by whatever it has moved so far.
void Animations::shakeNode(stage::Node* node, float dx, float dy, float duration) {
    if (!node) return;
    node->runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::MoveBy::create(duration, Vec2(dx, dy)),
        stage::MoveBy::create(duration, Vec2(-dx, -dy)),
    })));
}

// One loop lasts four times duration, and the bounce applies to the sequence as a whole, pauses
// included.
void Animations::scaleUpDown(stage::Node* node, float duration, float scaleA, float scaleB) {
    if (!node) return;
    node->runAction(stage::RepeatForever::create(stage::EaseBounceInOut(stage::Sequence::create({
        stage::DelayTime::create(duration),
        stage::ScaleTo::create(duration, scaleA),
        stage::DelayTime::create(duration),
        stage::ScaleTo::create(duration, scaleB),
    }))));
}

// The node is the picture of the closed eye: it shows for closedTime and stays hidden for 5 s.
// With closedTime 0.2 a loop takes 0.05 + 0.2 + 0.05 + 5 = 5.3 s.
void Animations::eyeBlink(stage::Node* node, float closedTime) {
    if (!node) return;
    node->runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::FadeIn::create(0.05f),
        stage::DelayTime::create(closedTime),
        stage::FadeOut::create(0.05f),
        stage::DelayTime::create(5.0f),
    })));
}

// ---- one-shot node effects ----

void Animations::reSetNode(stage::Node* node) {
    if (!node) return;
    // Stopped first, or a running loop would go on changing the scale and colour set below.
    // Position, rotation and opacity stay as the actions left them.
    node->stopAllActions();
    node->runAction(stage::TintTo::create(0.0f, 255, 255, 255));
    node->setScale(1.0f);
}

// The node slides out to the right while fading, then is parked at (-1000, 960). It stays a child
// of its parent with opacity 0, so showing it again takes both a new position and a new opacity.
void Animations::removeNodeFromScreen(stage::Node* node, float delay) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(stage::Sequence::create({
        stage::DelayTime::create(delay),
        stage::Spawn::create({stage::MoveBy::create(0.5f, Vec2(500, 0)), stage::FadeOut::create(0.5f)}),
        stage::MoveTo::create(0.0f, Vec2(-1000, 960)),
    }));
}

void Animations::changeTexture(stage::Sprite* sprite, const std::string& fileName) {
    if (sprite) sprite->setTexture(fileName);
}

void Animations::playAnimation(stage::Sprite* node, int frameCount, const std::string& prefix, float frameDelay,
                               unsigned loops, bool reverse) {
    if (!node) return;
    std::vector<std::string> files;
    auto frameName = [&prefix](int n) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%d", n);
        return prefix + buffer + ".png";
    };
    // The two directions differ in more than order, as frame 0 is used only in reverse. A
    // frameCount of 4 plays 1, 2, 3 forwards and 3, 2, 1, 0 in reverse.
    if (reverse) {
        for (int n = frameCount - 1; n >= 0; --n) files.push_back(frameName(n));
    } else {
        for (int n = 1; n < frameCount; ++n) files.push_back(frameName(n));
    }
    node->runAction(stage::Animate::create(files, frameDelay, loops));
}

// ---- sparkles and voices ----

Vec2 Animations::randomScreenPoint() const {
    const stage::Size win = stage::Director::getInstance()->getWinSize();
    // The margins keep the point off the edges: in a 640 × 960 window x runs from 50 to 589 and y
    // from 75 to 934. Both sides of the window must be longer than 100 for the remainders to work.
    const long spanX = long(win.width - 100);
    const long spanY = long(win.height - 100);
    const long x = gameRandom() % spanX + 50;
    const long y = gameRandom() % spanY + 75;
    return Vec2(float(x), float(y));
}

namespace {

// One hop: grow while turning, shrink away, rest, then `next`.
stage::FiniteTimeAction* sparkleHop(std::function<void()> next) {
    // A hop takes 0.6 s and ends at scale 0, so the jump to the next point, made by `next`, is not
    // seen.
    return stage::Sequence::create({
        stage::Spawn::create({stage::ScaleTo::create(0.2f, 1.1f, 1.1f), stage::RotateBy::create(0.2f, 180)}),
        stage::ScaleTo::create(0.2f, 0.0f),
        stage::DelayTime::create(0.2f),
        stage::CallFunc::create(std::move(next)),
    });
}

}  // namespace

// Each hop needs a new point, so the callback calls this method again instead of repeating one
// action. The weak pointers end the chain once the sparkle or this object is gone.
void Animations::randomSparkle(stage::Node* sparkle) {
    if (!sparkle) return;
    sparkle->setPosition(randomScreenPoint());
    stage::WeakPtr<Animations> self(this);
    stage::WeakPtr<stage::Node> target(sparkle);
    sparkle->runAction(sparkleHop([self, target] {
        if (self && target) self->randomSparkle(target.get());
    }));
}

void Animations::randomSparkleOnSprite(stage::Node* sparkle, stage::Sprite* sprite) {
    if (!sparkle || !sprite) return;
    // The point comes from the sprite's bounding box and is therefore in the space of the sprite's
    // parent. The sparkle has to live in that same space to land on the sprite.
    sparkle->setPosition(randomPoint(sprite));
    stage::WeakPtr<Animations> self(this);
    stage::WeakPtr<stage::Node> target(sparkle);
    stage::WeakPtr<stage::Sprite> on(sprite);
    sparkle->runAction(sparkleHop([self, target, on] {
        if (self && target && on) self->randomSparkleOnSprite(target.get(), on.get());
    }));
}

void Animations::playRandomExpression(stage::Node* layer) {
    if (!layer) return;
    // Waits 0 or 1 s. After that about one call in three plays a sound, picked from ex_0 to ex_3.
    const float delay = float(gameRandom() % 2);
    stage::WeakPtr<Animations> self(this);
    layer->runAction(stage::Sequence::create({
        stage::DelayTime::create(delay),
        stage::CallFunc::create([self] {
            if (!self || gameRandom() % 3 != 0) return;
            self->effectSound.playEffect("sounds/ex_" + std::to_string(gameRandom() % 4) + ".mp3", false);
        }),
    }));
}

// ---- geometry ----

bool Animations::checkCollosion(stage::Node* a, stage::Node* b) const {
    // Each box is in the space of its own node's parent, so the answer means something only for
    // nodes whose parents share a space.
    if (!a || !b) return false;
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

// Quadrants count anticlockwise from the upper right, seen from `from`: (0, 0) to (5, -5) is 4.
// Points level with or straight above or below each other give 0.
int Animations::getQuardent(const Vec2& from, const Vec2& to) const {
    if (to.x > from.x && to.y > from.y) return 1;
    if (to.x < from.x && to.y > from.y) return 2;
    if (to.x < from.x && to.y < from.y) return 3;
    if (to.x > from.x && to.y < from.y) return 4;
    return 0;
}

float Animations::getAngle(const Vec2& point) const {
    const stage::Size win = stage::Director::getInstance()->getWinSize();
    const float cx = float(int(win.width / 2));
    const float cy = float(int(win.height / 2));
    const float dx = point.x - cx;
    const float dy = point.y - cy;
    // Points on either axis through the centre give 0, which also avoids dividing by zero.
    if (dx == 0 || dy == 0) return 0;
    const float degrees = float(std::atan(double(dy / dx)) * 57.29577951308232);
    // a lies between 90 and 180, and each quadrant then shifts it. Offsets from the centre of
    // (100, 100), (100, -100), (-100, 100) and (-100, -100) give 315, -135, 405 and 135, so
    // callers must not expect a result within 0 to 360.
    const float a = std::fabs(degrees) + 90;
    if (dx > 0 && dy > 0) return a + 180;
    if (dx > 0) return -a;
    if (dy > 0) return 540 - a;
    return a;
}

stage::Rect Animations::getChildRect(stage::Node* parent, stage::Node* child) const {
    if (!parent || !child) return stage::Rect::ZERO;
    stage::Rect box = child->getBoundingBox();
    // Only the origin is moved into the space around the parent. The size is kept, so the rect
    // fits a parent that is neither scaled nor rotated.
    box.origin = parent->getNodeToParentTransform().apply(box.origin);
    return box;
}

void Animations::iMover(float range, stage::Node* eye, const Vec2& base, const Vec2& target) {
    if (!eye) return;
    eye->stopAllActions();
    const Vec2 e = eye->convertToWorldSpace(eye->getPosition());
    stage::log("eye position  = %f,%f", double(e.x), double(e.y));
    const int quadrant = getQuardent(e, target);
    Vec2 next = e;
    if (quadrant != 0) {
        // An eye on the far edge of the window would divide by zero: that axis then stays at base.
        const float spanX = kDesignWidth - e.x;
        const float spanY = kDesignHeight - e.y;
        // The offset grows with the target's distance and reaches range when the target is at the
        // right edge. With range 10, e.x 320 and target.x 480 it is 10 / 320 * 160 = 5. The y axis
        // works the same way towards the top edge.
        next.x = base.x + (spanX != 0 ? range / spanX * (target.x - e.x) : 0.0f);
        next.y = base.y + (spanY != 0 ? range / spanY * (target.y - e.y) : 0.0f);
    }
    eye->setPosition(next);
    stage::log("%d", quadrant);
}

bool Animations::isPixelTransparentAtLocation(const Vec2& point, stage::Sprite* sprite) {
    return !pixelCollision->collidesWithPoint(sprite, point);
}

// Tries random points until one hits a drawn pixel. The tries are limited so that a fully
// transparent sprite cannot hang the game; the centre of the box is then used, drawn or not.
Vec2 Animations::randomPoint(stage::Sprite* sprite) {
    if (!sprite) return Vec2::ZERO;
    const stage::Rect box = sprite->getBoundingBox();
    const long w = long(sprite->getContentSize().width);
    const long h = long(sprite->getContentSize().height);
    // A side shorter than 1 becomes 0 here and would make the remainders below divide by zero.
    if (w > 0 && h > 0) {
        for (int attempt = 0; attempt < kRandomPointTries; ++attempt) {
            const long rx = gameRandom() % w;
            const long ry = gameRandom() % h;
            const Vec2 p(box.origin.x + 3 + float(rx - 5), box.origin.y + 3 + float(ry - 5));
            if (!isPixelTransparentAtLocation(p, sprite)) return p;
        }
    }
    stage::log("randomPoint: no drawn pixel found, using the centre of the sprite");
    return Vec2(box.getMidX(), box.getMidY());
}

// ---- blur program ----

void Animations::initGLProgram(stage::Node* node) {
    if (!node) return;
    const std::string source = stage::FileUtils::getInstance()->getStringFromFile(kBlurShader);
    stage::Program* program = stage::Program::createWithFragmentSource(source);
    // On failure layerProgramState keeps what it held before, which may be null.
    if (!program) {
        stage::logWarning("initGLProgram: no blur program from \"%s\"", kBlurShader);
        return;
    }
    layerProgramState = stage::ProgramState::create(program);
    const stage::Size size = node->getContentSize();
    layerProgramState->setUniformVec2("resolution", Vec2(size.width, size.height));
    layerProgramState->setUniformFloat("blurRadius", 1.0f);
    layerProgramState->setUniformFloat("sampleNum", 7.0f);
}

void Animations::makeNodeBlur(stage::Node* node, float radius) {
    initGLProgram(node);
    // Set after initGLProgram(), which puts the radius at 1. The check covers a shader that could
    // not be loaded.
    if (layerProgramState) layerProgramState->setUniformFloat("blurRadius", 10.0f);
}

// Lists the files that this code names itself; pictures passed in by callers are theirs to list.
// The range 0 to 3 must follow the % 4 in playRandomExpression().
AssetRequirements animationsRequirements() {
    AssetRequirements r;
    r.scene = "Animations";
    r.files = AssetRequirements::numbered("sounds/ex_", 0, 3, ".mp3");
    r.files.emplace_back(kBlurShader);
    return r;
}
