/*
 * Lets the player drag four tools from a tray onto the princess's hair. Scissors and comb act
 * during the drag, as soon as they reach a side that can be cut or grown; the straightener and the
 * roller act on release, on the piece under the finger. Pieces are numbered across both sides,
 * left first, and that number selects the sprite, the position, the picture and the touch area.
 * The cut flags and the done flags decide what a tool may still do: one styled piece ends cutting
 * and growing on its side. Touch is closed during each effect and opened by a timed stage.
 */
#include "scenes/activities/GamePlaySceneHairStyle.h"

#include <string>

#include "base/NumberedName.h"
#include "base/Random.h"
#include "stage/action/actions.h"
#include "stage/input/touch.h"
#include "stage/particles/particle_system.h"

using stage::Vec2;
using HairStyle = GamePlaySceneHairStyle;

namespace {

struct ToolLook {
    const char* picture;  // the drag picture
    float scale;          // of the drag picture while dragged
};
// Indexed by tool number, so the rows must stay in the order of the tray buttons.
constexpr ToolLook kTools[HairStyle::kToolCount] = {
    {"hairStyle/sci_0.png", 0.6f},
    {"hairStyle/hairG_0.png", 1.0f},
    {"hairStyle/straightner.png", 1.0f},
    {"hairStyle/roller.png", 1.0f},
};

// Where restyled pieces go, in the space of "backHairB": entry k of a side is its piece k.
const Vec2 kStraightLeft[3] = {{59.0f, -360.46f}, {28.0f, -375.83f}, {-29.56f, -372.27f}};
const Vec2 kStraightRight[3] = {{392.75f, -344.72f}, {423.04f, -360.0f}, {464.12f, -366.55f}};
const Vec2 kCurlLeft[3] = {{39.0f, -366.34f}, {-9.63f, -338.67f}, {-108.0f, -344.28f}};
const Vec2 kCurlRight[3] = {{459.66f, -344.72f}, {482.24f, -323.16f}, {564.52f, -314.44f}};

const stage::Color3B kColorFull{255, 255, 255};
const stage::Color3B kColorDime{130, 130, 130};

// A cut: the touch stays closed for a second, while the cut part falls away.
constexpr float kCutPause = 1.0f;
// Delay and fall add up to kCutPause, so touch opens again when the part has finished falling.
constexpr float kFallDelay = 0.5f, kFallDuration = 0.5f;
constexpr float kFallTurn = -90.0f;
const Vec2 kFallDrop{0, -200};
// As long as kCutPause, so the hair is fully back when touch opens.
constexpr float kRegrowFade = 1.0f;
// A straightening or a curl: the tool's animation, the new picture, a pause (4.4 s in all).
constexpr float kBeforeRestyle = 2.0f, kAfterRestyle = 2.4f;

// Pieces 0 to 2 are on the left, 3 to 5 on the right.
bool isLeftPiece(int piece) { return piece < HairStyle::kPiecesPerSide; }

}  // namespace

HairStyle::GamePlaySceneHairStyle() : ActivityScene(*activity::activityInfo(4), &nodes()) {}

// Piece 4 is entry 4 - 3 = 1 of the right table, (423.04, -360). An invalid piece gives the zero
// vector.
Vec2 HairStyle::straightPosition(int piece) {
    if (!validPiece(piece)) return {};
    return isLeftPiece(piece) ? kStraightLeft[piece] : kStraightRight[piece - kPiecesPerSide];
}

Vec2 HairStyle::curlPosition(int piece) {
    if (!validPiece(piece)) return {};
    return isLeftPiece(piece) ? kCurlLeft[piece] : kCurlRight[piece - kPiecesPerSide];
}

// ---- creation ----

const SceneNodes& HairStyle::nodes() {
    using S = HairStyle;
    // The order of the pieces matters: the three left ones come first, which isLeftPiece() and the
    // position tables rely on.
    static const SceneNodes declared =
        SceneNodes::Of<S>()
            .node(&S::backHair, "mainGirl/backHairB")
            .node(&S::cutPartLeft, "mainGirl/backHairB/cutPartLeft")
            .node(&S::cutPartRight, "mainGirl/backHairB/cutPartRight")
            .each(&S::pieces,
                  std::array<const char*, kPieceCount>{
                      "mainGirl/backHairB/hairPartLeft_0", "mainGirl/backHairB/hairPartLeft_1",
                      "mainGirl/backHairB/hairPartLeft_2", "mainGirl/backHairB/hairPartRight_0",
                      "mainGirl/backHairB/hairPartRight_1", "mainGirl/backHairB/hairPartRight_2"})
            .numbered(&S::toolButtons, "hairStyleBtn/btn_")
            .node(&S::dragSprite, "dumy")
            .numbered(&S::areas, "touchLoc_");
    return declared;
}

// ---- entry ----

void HairStyle::startEntrySequence() {
    runStage({{2.0f, [this] {
                   playEffect("whooshOut.mp3", false);
                   play(toolPanelTimeline, "inComing");
               }}});
}

// ---- touches ----

bool HairStyle::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2& layerPoint) {
    // A tool already in the hand is passed over. The touch is claimed only if the pickup worked,
    // which is why the hand is asked again afterwards.
    for (int tool = 0; tool < kToolCount; ++tool) {
        if (held.isHeld(tool) || !hitInLayer(toolButtons[tool].get(), layerPoint)) continue;
        pickTool(touch, tool);
        return held.isHeld(tool);
    }
    return false;
}

// One sprite stands in for all four tools, so its opacity, picture and scale are set again for
// each pickup.
void HairStyle::pickTool(stage::Touch* touch, int tool) {
    dragSprite->setOpacity(255);
    dragSprite->setTexture(kTools[tool].picture);
    dragSprite->setScale(kTools[tool].scale);
    held.pickUp(touch, tool, {.follower = dragSprite.get(), .source = toolButtons[tool].get()});
}

// Does not bring back the tray button; the callers do, releaseStyler() at once and the cut and
// grow stages after their pause.
void HairStyle::dropTool() {
    held.drop();
    dragSprite->setVisible(false);
}

void HairStyle::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // Read first, because a cut or a growth below empties the hand.
    const int tool = held.item();
    if (!held.follow(touch)) return;
    const Vec2 point = touchInLayer(touch);

    switch (tool) {
        case kScissors:
            if (hitInLayer(areas[0].get(), point) && !leftCut && sideOpen(true))
                cutSide(true);
            else if (hitInLayer(areas[1].get(), point) && !rightCut && sideOpen(false))
                cutSide(false);
            break;
        case kComb:
            if (hitInLayer(areas[0].get(), point) && leftCut && sideOpen(true))
                growSide(true);
            else if (hitInLayer(areas[1].get(), point) && rightCut && sideOpen(false))
                growSide(false);
            break;
        default:
            // The stylers change nothing while moving; they just show which piece a release would
            // hit.
            dimUnder(tool, point);
            break;
    }
}

void HairStyle::onTouchEnded(stage::Touch* touch, stage::Event*) {
    const int tool = held.item();
    // After a cut or a growth the hand is already empty, so lifting the finger ends here without
    // the wrong-tap sound.
    if (!held.holds(touch)) return;
    if (tool == kScissors || tool == kComb) {
        // Nothing was cut or grown on the way: back to the tray with "wrong_tap1.mp3".
        held.returnHome();
        return;
    }
    releaseStyler(tool, touchInLayer(touch));
}

// ---- cutting and growing ----

bool HairStyle::sideOpen(bool left) const {
    // Checks pieces 0 to 2 or 3 to 5. A single straightened or curled piece closes the side to
    // scissors and comb, because restyle() has by then given the cut part a different picture.
    const int first = left ? 0 : kPiecesPerSide;
    for (int p = first; p < first + kPiecesPerSide; ++p)
        if (straightDone[p] || curlDone[p]) return false;
    return true;
}

// The tool is dropped first, so further moves of the same touch cannot cut again.
void HairStyle::cutSide(bool left) {
    dropTool();
    play(princessTimeline, left ? "cutLeft" : "cutRight");
    (left ? leftCut : rightCut) = true;

    playTuneSounds();
    playEffect("scissorStyle.mp3", false);

    // The cut part falls away, then waits in its place, transparent, for the comb.
    stage::Sprite* part = getCutPart(left);
    // The part turns -90 degrees and falls 200 while fading out, then two zero-length steps undo
    // both. It ends transparent in its old place, and growSide() needs nothing but a fade-in.
    part->runAction(stage::Sequence::create({
        stage::DelayTime::create(kFallDelay),
        stage::Spawn::create({stage::RotateBy::create(kFallDuration, kFallTurn),
                              stage::MoveBy::create(kFallDuration, kFallDrop), stage::FadeOut::create(kFallDuration)}),
        stage::MoveBy::create(0, -kFallDrop),
        stage::RotateBy::create(0, -kFallTurn),
    }));

    disableSceneTouch();
    runStage({{kCutPause, [this] {
                   enableSceneTouch();
                   toolButtons[kScissors]->setVisible(true);
               }}});
}

// The reverse of cutSide(): clearing the flag lets the scissors cut this side again.
void HairStyle::growSide(bool left) {
    dropTool();
    play(princessTimeline, left ? "growLeft" : "growRight");
    (left ? leftCut : rightCut) = false;
    getCutPart(left)->runAction(stage::FadeIn::create(kRegrowFade));
    disableSceneTouch();

    playTuneSounds();
    playEffect("applyPer.mp3", false);

    runStage({{kCutPause, [this] {
                   enableSceneTouch();
                   toolButtons[kComb]->setVisible(true);
               }}});
}

// ---- straightening and curling ----

int HairStyle::pieceUnder(bool left, int tool, const Vec2& point) const {
    // Areas 0 and 1 are the whole sides, so piece p has area 2 + p; piece 4 uses area 6. Pieces
    // for which styled() holds are skipped, the lowest matching index wins, and -1 means none.
    const int first = left ? 0 : kPiecesPerSide;
    for (int p = first; p < first + kPiecesPerSide; ++p)
        if (!styled(tool, p) && hitInLayer(areas[2 + p].get(), point)) return p;
    return -1;
}

// Dims at most one piece per side. When pieceUnder() gives -1, no index equals it and the whole
// side returns to full colour, which also clears the piece the finger has just left.
void HairStyle::dimUnder(int tool, const Vec2& point) {
    for (bool left : {true, false}) {
        const int under = pieceUnder(left, tool, point);
        const int first = left ? 0 : kPiecesPerSide;
        for (int p = first; p < first + kPiecesPerSide; ++p) pieces[p]->setColor(p == under ? kColorDime : kColorFull);
    }
}

// Marks the piece as done and starts the princess's animation at once, while the new picture
// follows 2 s later in restyle().
void HairStyle::releaseStyler(int tool, const Vec2& point) {
    dropTool();
    toolButtons[tool]->setVisible(true);
    disableSceneTouch();

    const bool straight = tool == kStraightener;
    // Straightening and curling keep separate flags, so a straightened piece can still be curled
    // later.
    bool* done = straight ? straightDone : curlDone;
    const int leftMatch = pieceUnder(true, tool, point);
    if (leftMatch >= 0) {
        done[leftMatch] = true;
        play(princessTimeline, straight ? "straightLeft" : "curlLeft");
    }
    const int rightMatch = pieceUnder(false, tool, point);
    if (rightMatch >= 0) {
        done[rightMatch] = true;
        play(princessTimeline, straight ? "straightRight" : "curlRight");
    }
    // Clears the dimming left by the last move, whether or not a piece was hit.
    for (const stage::RefPtr<stage::Sprite>& piece : pieces) piece->setColor(kColorFull);

    const int piece = rightMatch >= 0 ? rightMatch : leftMatch;
    // A miss plays no stage, so touch has to be opened here.
    if (piece < 0) {
        playEffect("wrong_tap1.mp3", false);
        enableSceneTouch();
        return;
    }
    playEffect(straight ? "straightner.mp3" : "hair-roller.mp3", false);
    runStage({
        {kBeforeRestyle, [this, tool, piece] { restyle(tool, piece); }},
        {kAfterRestyle, [this] { enableSceneTouch(); }},
    });
}

void HairStyle::restyle(int tool, int piece) {
    const bool straight = tool == kStraightener;
    const bool left = isLeftPiece(piece);
    // Cuts off the tool's sound before the reward sounds begin; the other way round would silence
    // them too.
    stopAllEffect();
    playRewardSounds();

    stage::Sprite* sprite = pieces[piece].get();
    sprite->setTexture(straight ? numberedName("hairStyle/straight/str_", piece, ".png")
                                : numberedName("hairStyle/roller/curl_", piece, ".png"));
    // Straight and curled pictures have their own positions, so the sprite moves along with the
    // texture change.
    sprite->setPosition(straight ? straightPosition(piece) : curlPosition(piece));

    if (clickParticle) {
        // The sparkle appears at the piece's touch area, not at the sprite.
        clickParticle->setPosition(areas[2 + piece]->getPosition());
        clickParticle->resetSystem();
    }

    const char* folder = straight ? "hairStyle/straight/" : "hairStyle/roller/";
    stage::Sprite* part = getCutPart(left);
    part->setTexture(std::string(folder) + (left ? "hairLeft.png" : "hairRight.png"));
    // Stays transparent: the side is no longer open, so the comb cannot fade it back in.
    part->setOpacity(0);
}

// ---- assets ----

AssetRequirements HairStyle::requirements() {
    // Names what the scene loads and plays. Animation and sound names are repeated by hand and
    // must follow the strings used above.
    const activity::ActivityInfo& row = *activity::activityInfo(4);
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.princessFile).animations = {"blinking",     "cutLeft",       "cutRight", "growLeft", "growRight",
                                                "straightLeft", "straightRight", "curlLeft", "curlRight"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing"};
    // The tray once it has come in, and the hair's areas.
    r.touchTargets = {
        {row.sceneFile,
         {{row.toolPanel, "inComing"}},
         AssetRequirements::numbered("hairStyleBtn/btn_", 0, kToolCount - 1)},
        {row.sceneFile, {}, AssetRequirements::numbered("touchLoc_", 0, kAreaCount - 1)},
    };
    // Taken from the tool table, so a changed drag picture is picked up here by itself.
    for (const ToolLook& tool : kTools) r.files.emplace_back(tool.picture);
    for (const std::string& picture :
         AssetRequirements::numbered("hairStyle/straight/str_", 0, kPieceCount - 1, ".png"))
        r.files.push_back(picture);
    for (const std::string& picture : AssetRequirements::numbered("hairStyle/roller/curl_", 0, kPieceCount - 1, ".png"))
        r.files.push_back(picture);
    // Two styles times two sides: the four pictures that restyle() gives to the cut parts.
    for (const char* folder : {"hairStyle/straight/", "hairStyle/roller/"})
        for (const char* side : {"hairLeft.png", "hairRight.png"}) r.files.push_back(std::string(folder) + side);
    for (const char* sound : {"whooshOut.mp3", "move_sound.mp3", "wrong_tap1.mp3", "treatment_board.mp3",
                              "scissorStyle.mp3", "applyPer.mp3", "straightner.mp3", "hair-roller.mp3"})
        r.files.emplace_back(sound);
    return r;
}
