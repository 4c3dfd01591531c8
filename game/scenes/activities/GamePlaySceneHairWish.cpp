#include "scenes/activities/GamePlaySceneHairWish.h"

#include <array>
#include <memory>
#include <string>

#include "base/NumberedName.h"
#include "stage/action/actions.h"
#include "stage/particles/particle_system.h"
#include "stage/timeline/scene_file.h"

using stage::Vec2;

namespace {

constexpr const char* kPanelFiles[GamePlaySceneHairWish::kMenuButtons] = {"frameCard.csb", "frameComputer.csb",
                                                                          "framePurse.csb"};
constexpr std::array<const char*, GamePlaySceneHairWish::kMenuButtons> kPanelNodes = {"frameCard", "frameComputer",
                                                                                      "framePurse"};
constexpr const char* kScissorFile = "scissor.csb";
constexpr const char* kPopUpFile = "popUp.csb";

// The friend's messages: how long the pop-up holds, the pop-up timeline's
// loop, the text lines the particle traces (scene coordinates) and whether
// the pop-up ends with "jump_1.mp3" (otherwise it stops all effects).
struct Line {
    Vec2 from, to;
};
struct FriendMessage {
    float hold;
    const char* loop;
    std::vector<Line> lines;
    bool endsWithJump;
};

const std::vector<Line> kFourLines = {
    {{194, 490}, {439, 490}}, {{208, 457}, {433, 457}}, {{194, 421}, {377, 421}}, {{194, 390}, {377, 390}}};

const std::array<FriendMessage, 4> kMessages = {{
    {8.6f, "pop2", kFourLines, false},
    {5.4f, "pop1", {{{208, 457}, {433, 457}}, {{194, 421}, {377, 421}}}, false},
    // Prepared by the card stage, not scheduled.
    {8.6f, "pop1", kFourLines, false},
    {6.4f, "pop2", {{{194, 490}, {439, 490}}, {{208, 457}, {433, 457}}, {{194, 421}, {377, 421}}}, true},
}};

// How the ready targets wobble.
constexpr ReadyTargets::Shake kBob{0, 10, 0.4f};
constexpr ReadyTargets::Shake kSway{10, 0, 0.4f};

constexpr float kPopScale = 0.75f;
constexpr float kPopTime = 0.3f;
constexpr float kLineTime = 2.0f;
constexpr float kLineJump = 0.2f;

}  // namespace

GamePlaySceneHairWish::GamePlaySceneHairWish() : ActivityScene(*activity::activityInfo(0), &nodes()) {}

// ---- creation ----

const SceneNodes& GamePlaySceneHairWish::nodes() {
    // Every node is needed: without one the story cannot go on, so the scene is not made.
    using S = GamePlaySceneHairWish;
    static const SceneNodes declared = SceneNodes::Of<S>(NodeNeed::Needed)
                                           .node(&S::friendNode, "friend")
                                           .node(&S::friendBlink, "friend/blink")
                                           .node(&S::touchLoc, "touchLoc")
                                           .numbered(&S::menuButtons, "hairWishBtn/btn_")
                                           .each(&S::panels, kPanelNodes)
                                           .numbered(&S::cardButtons, "frameCard/frameCard/btn_")
                                           .node(&S::scissor, "frameCard/frameCard/scissor")
                                           .node(&S::computerButton, "frameComputer/frame/btn_1")
                                           .node(&S::computerScreen, "frameComputer/frame/item")
                                           .numbered(&S::notes, "framePurse/frameCard/btn_")
                                           .node(&S::bottom, "framePurse/frameCard/bottom")
                                           .node(&S::price, "framePurse/frameCard/price")
                                           .node(&S::fall, "framePurse/frameCard/fall")
                                           .node(&S::popUp, "popUp")
                                           .node(&S::pop, "popUp/pop");
    return declared;
}

bool GamePlaySceneHairWish::initSceneNodes() {
    if (!princessNode || !toolPanel || !hintNode) return false;
    for (int i = 0; i < kMenuButtons; ++i) panelTimelines[i] = stage::SceneFile::createTimeline(kPanelFiles[i]);

    scissorTimeline = stage::SceneFile::createTimeline(kScissorFile);
    if (scissorTimeline) scissor->runAction(scissorTimeline.get());

    for (int i = 0; i < kNotes; ++i) noteHome[i] = notes[i]->getPosition();

    popUpTimeline = stage::SceneFile::createTimeline(kPopUpFile);
    if (popUpTimeline) popUp->runAction(popUpTimeline.get());
    pop->setScale(0.0f);
    pop->setTexture("scenes/popUp/0.png");

    // The cake area and the menu buttons are tested against the touch as it is
    // in the scene; the panels' targets against the touch in their parent's space.
    using Hit = ReadyTargets::Hit;
    targets.add(kCake, {.node = touchLoc.get(), .hit = Hit::DesignPoint});
    targets.add(kEat, {.node = touchLoc.get(), .hit = Hit::DesignPoint});
    for (int i = 0; i < kMenuButtons; ++i)
        targets.add(kMenuTargets[i], {.node = menuButtons[i].get(), .shake = kBob, .hit = Hit::DesignPoint});
    targets.add(kPen, {.node = cardButtons[0].get(), .shake = kBob});
    targets.add(kScissors, {.node = cardButtons[1].get(), .shake = kBob});
    targets.add(kComputer, {.node = computerButton.get(), .shake = kSway});
    for (int i = 0; i < kNotes; ++i)
        targets.add(kNote + i, {.node = notes[i].get(), .shake = kBob, .drop = bottom.get()});

    startFriendBreathing();
    eyeBlink(friendBlink.get(), 0.2f);
    return true;
}

void GamePlaySceneHairWish::attachSceneTimelines() {
    for (int i = 0; i < kMenuButtons; ++i)
        if (panels[i] && panelTimelines[i]) panels[i]->runAction(panelTimelines[i].get());
}

// ---- helpers ----

void GamePlaySceneHairWish::startFriendBreathing() {
    if (!friendNode) return;
    const float scale = friendNode->getScale();
    friendNode->runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::ScaleTo::create(2.0f, scale + 0.001f),
        stage::ScaleTo::create(2.0f, scale - 0.001f),
    })));
}

// ---- the friend's message ----

void GamePlaySceneHairWish::showFriendMessage(int n) {
    if (n < 0 || n >= int(kMessages.size()) || !pop) return;
    const FriendMessage& message = kMessages[std::size_t(n)];
    if (n != 0) pop->setTexture(numberedName("scenes/popUp/", n, ".png"));
    // The message's end silences the message's own sounds, not every effect:
    // messages 0 and 1 end on the very frame the story's next step plays its
    // sounds (the next message, the reward), and those must be heard.
    auto ownSounds = std::make_shared<std::vector<unsigned>>();
    ownSounds->push_back(playEffect("jump_0.mp3", false));

    const bool endsWithJump = message.endsWithJump;
    pop->runAction(stage::Sequence::create({
        stage::EaseCubicActionInOut(stage::ScaleTo::create(kPopTime, kPopScale)),
        stage::DelayTime::create(message.hold),
        stage::EaseCubicActionInOut(stage::ScaleTo::create(kPopTime, 0.0f)),
        stage::CallFunc::create([this, endsWithJump, ownSounds] {
            if (endsWithJump) {
                playEffect("jump_1.mp3", false);
                return;
            }
            for (unsigned id : *ownSounds) stopEffect(id);
        }),
    }));

    if (!moveParticle) return;
    stage::ParticleSystem* particle = moveParticle.get();
    const std::string loop = message.loop;
    const std::string sound = numberedName("popups/", n, ".mp3");
    std::vector<stage::FiniteTimeAction*> trace = {
        stage::DelayTime::create(kPopTime),
        stage::CallFunc::create([this, particle, loop, sound, ownSounds] {
            particle->resetSystem();
            if (popUpTimeline) popUpTimeline->play(loop, true);
            ownSounds->push_back(playEffect(sound, false));
        }),
    };
    for (std::size_t i = 0; i < message.lines.size(); ++i) {
        trace.push_back(stage::MoveTo::create(i == 0 ? 0.0f : kLineJump, message.lines[i].from));
        trace.push_back(stage::MoveTo::create(kLineTime, message.lines[i].to));
    }
    trace.push_back(stage::MoveBy::create(kPopTime, Vec2(100, 0)));
    trace.push_back(stage::CallFunc::create([particle] { particle->stopSystem(); }));
    particle->runAction(stage::Sequence::create(trace));
}

// ---- stages ----

void GamePlaySceneHairWish::startEntrySequence() {
    // The skeleton has closed the gate, played "play_0.mp3" and started "blinking".
    runStage({
        {2.0f,
         [this] {
             playEffect("whooshOut.mp3", false);
             play(rootTimeline, "inComing");
         }},
        {2.0f,
         [this] {
             friendNode->stopAllActions();
             playEffect("whooshOut.mp3", false);
             play(rootTimeline, "inComing2");
         }},
        {1.0f,
         [this] {
             enableSceneTouch();
             startFriendBreathing();
             targets.makeReady(kCake);
             play(hintTimeline, "indi_8", true);
         }},
    });
}

void GamePlaySceneHairWish::cutCake() {
    disableSceneTouch();
    targets.use(kCake);
    hintNode->setVisible(false);
    play(rootTimeline, "cakeCut");
    playEffect("move_sound.mp3", false);
    runStage({
        {1.33f, [this] { playEffect("knife-cut.mp3", true); }},
        {2.0f,
         [this] {
             if (scenEndMiniParticle) {
                 const Vec2 cake = touchLoc->getParent()->convertToWorldSpace(touchLoc->getPosition());
                 scenEndMiniParticle->setPosition(convertToNodeSpace(cake));
             }
             burst(scenEndMiniParticle);
             play(princessTimeline, "action5");
             stopAllEffect();
         }},
        {1.33f + 1.0f,
         [this] {
             burst(endSceneParticle);
             enableSceneTouch();
             hintNode->setVisible(true);
             targets.makeReady(kEat);
             playRewardSounds();
         }},
    });
}

void GamePlaySceneHairWish::eatCake() {
    disableSceneTouch();
    targets.use(kEat);
    hintNode->setVisible(false);
    play(rootTimeline, "eating");
    runStage({
        {1.2f,
         [this] {
             play(princessTimeline, "action5");
             playEffect("eat.mp3", false);
         }},
        {1.0f,
         [this] {
             burst(endSceneParticle);
             playEffect("move_sound.mp3", false);
             play(rootTimeline, "outGoing");
             playEffect("whooshOut.mp3", false);
             play(toolPanelTimeline, "inComing");
         }},
        {0.5f, [this] { showFriendMessage(0); }},
        {9.2f, [this] { showFriendMessage(1); }},
        {6.0f,
         [this] {
             enableSceneTouch();
             playRewardSounds();
             targets.makeReady(kMenuTargets[0]);
         }},
    });
}

void GamePlaySceneHairWish::openPanel(int i) {
    disableSceneTouch();
    targets.use(kMenuTargets[i]);
    playEffect("jump_0.mp3", false);
    playEffect("move_sound.mp3", false);
    play(panelTimelines[i], "inComing");
    runStage({
        {0.5f,
         [this, i] {
             enableSceneTouch();
             playRewardSounds();
             targets.makeReady(i == 0 ? kPen : i == 1 ? kComputer : kNote);
         }},
    });
}

void GamePlaySceneHairWish::usePen() {
    disableSceneTouch();
    targets.use(kPen);
    playEffect("move_sound.mp3", false);
    play(panelTimelines[0], "writing");
    playEffect("move_sound.mp3", false);
    runStage({
        {0.83f, [this] { playEffect("pencil-rub.mp3", true); }},
        {7.67f,
         [this] {
             stopAllEffect();
             enableSceneTouch();
             playRewardSounds();
             targets.makeReady(kScissors);
         }},
    });
}

void GamePlaySceneHairWish::useScissors() {
    disableSceneTouch();
    targets.use(kScissors);
    playEffect("move_sound.mp3", false);
    play(panelTimelines[0], "cutting");
    playEffect("move_sound.mp3", false);
    auto snip = [this] {
        play(scissorTimeline, "cutting", true);
        playEffect("cutting.mp3", true);
    };
    auto rest = [this] {
        play(scissorTimeline, "base", true);
        stopAllEffect();
    };
    runStage({
        {1.0f, snip},
        {1.6f, rest},
        {0.833f, snip},
        {1.6f,
         [this, rest] {
             rest();
             playEffect("jump_1.mp3", false);
         }},
        {1.16f, [this] { play(princessTimeline, "action6"); }},
        {0.833f,
         [this] {
             enableSceneTouch();
             burst(endSceneParticle);
             playRewardSounds();
             targets.makeReady(kMenuTargets[1]);
         }},
    });
}

void GamePlaySceneHairWish::showComputerPicture() {
    disableSceneTouch();
    playEffect("move_sound.mp3", false);
    play(panelTimelines[1], "change");
    // It stays ready through its three pictures; only its wobble stops.
    targets.stopShaking(kComputer);
    playEffect("move_sound.mp3", false);
    // The gate stays closed until the picture changes, so no other tap can
    // come between: whether this is the last picture is known now.
    const bool last = pictureCount >= kPictures - 1;
    std::vector<Step> steps = {
        {0.16f,
         [this, last] {
             computerScreen->setTexture(numberedName("hairWish/", pictureCount, ".png"));
             enableSceneTouch();
             if (!last) {
                 ++pictureCount;
                 targets.shake(kComputer);
                 return;
             }
             playTuneSounds();
             burst(endSceneParticle);
             targets.use(kComputer);
         }},
    };
    if (last) {
        steps.push_back({1.0f, [this] {
                             playEffect("jump_1.mp3", false);
                             play(panelTimelines[1], "outGoing");
                         }});
        steps.push_back({0.5f, [this] { targets.makeReady(kMenuTargets[2]); }});
    }
    runStage(steps);
}

void GamePlaySceneHairWish::pickUpNote(int k, stage::Touch* touch) {
    // The note's shake goes on: relative moves stack with the finger's.
    held.pickUp(touch, kNote + k, {.follower = notes[k].get(), .home = noteHome[k]});
    play(hintTimeline, "indi_4", true);
}

void GamePlaySceneHairWish::receiveNote(int k, const Vec2& layerPoint) {
    held.drop();
    targets.use(kNote + k);
    play(hintTimeline, "base");
    price->setTexture(numberedName("purse/blink_", k, ".png"));
    fall->setTexture(numberedName("purse/note_", k, ".png"));
    if (scenEndMiniParticle) scenEndMiniParticle->setPosition(layerPoint);
    burst(scenEndMiniParticle);
    notes[k]->setVisible(false);
    play(panelTimelines[2], "get");
    playEffect("jump_0.mp3", false);
    playTuneSounds();
    disableSceneTouch();

    std::vector<Step> steps = {
        {1.2f,
         [this, k] {
             enableSceneTouch();
             burst(endSceneParticle);
             if (k + 1 < kNotes) targets.makeReady(kNote + k + 1);
         }},
    };
    // After the last note the closing follows in the same sequence, so its
    // delays add up exactly from the drop.
    if (k + 1 == kNotes)
        for (Step& step : closingSteps()) steps.push_back(std::move(step));
    runStage(steps);
}

std::vector<GamePlaySceneHairWish::Step> GamePlaySceneHairWish::closingSteps() {
    return {
        {0.0f,
         [this] {
             playEffect("jump_1.mp3", false);
             play(panelTimelines[2], "outGoing");
             friendNode->stopAllActions();
             play(rootTimeline, "getPurse");
         }},
        {0.66f, [this] { play(princessTimelineB, "action7"); }},
        {3.0f,
         [this] {
             startFriendBreathing();
             showFriendMessage(3);
         }},
        {7.5f, [this] { handOffToEndPanel(); }},
    };
}

// ---- touches ----

bool GamePlaySceneHairWish::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) {
    const int target = touchedTarget(touch);
    if (target == kCake) cutCake();
    if (target == kEat) eatCake();
    for (int i = 0; i < kMenuButtons; ++i)
        if (target == kMenuTargets[i]) openPanel(i);
    if (target == kPen) usePen();
    if (target == kScissors) useScissors();
    if (target == kComputer) showComputerPicture();
    if (target >= kNote && target < kNote + kNotes) pickUpNote(target - kNote, touch);
    // Claimed whether it hit or not.
    return true;
}

void GamePlaySceneHairWish::onTouchMoved(stage::Touch* touch, stage::Event*) {
    if (held.follow(touch) && held.meets(bottom.get())) receiveNote(held.item() - kNote, touchInLayer(touch));
}

void GamePlaySceneHairWish::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (!held.holds(touch)) return;
    held.returnHome();
    play(hintTimeline, "base");
}

// ---- assets ----

AssetRequirements GamePlaySceneHairWish::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(0);
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.sceneFile).animations = {"inComing", "inComing2", "cakeCut", "eating", "outGoing", "getPurse"};
    r.sceneFile(row.princessFile).animations = {"blinking", "action5", "action6", "action7"};
    r.sceneFile(row.toolPanelFile) = {row.toolPanelFile, {"btn_0", "btn_1", "btn_2"}, {"inComing"}};
    for (const SceneFileNeeds& needs : std::initializer_list<SceneFileNeeds>{
             {"frameCard.csb",
              {"frameCard/btn_0", "frameCard/btn_1", "frameCard/scissor"},
              {"inComing", "writing", "cutting"}},
             {"frameComputer.csb", {"frame/btn_0", "frame/btn_1", "frame/item"}, {"inComing", "change", "outGoing"}},
             {"framePurse.csb",
              {"frameCard/bottom", "frameCard/price", "frameCard/fall"},
              {"inComing", "get", "outGoing"}},
             {kScissorFile, {}, {"cutting", "base"}},
             {kPopUpFile, {"pop"}, {"pop1", "pop2"}},
             {"indication.csb", {}, {"indi_8", "indi_4", "base"}},
         })
        r.sceneFiles.push_back(needs);
    // What the child touches, in each panel once it has come in.
    const std::string file = row.sceneFile;
    r.touchTargets = {
        {file, {{"", "inComing2"}}, {"touchLoc"}},
        {file, {{"hairWishBtn", "inComing"}}, AssetRequirements::numbered("hairWishBtn/btn_", 0, kMenuButtons - 1)},
        {file, {{"frameCard", "inComing"}}, {"frameCard/frameCard/btn_0", "frameCard/frameCard/btn_1"}},
        {file, {{"frameComputer", "inComing"}}, {"frameComputer/frame/btn_1"}},
        {file, {{"framePurse", "inComing"}}, AssetRequirements::numbered("framePurse/frameCard/btn_", 0, kNotes - 1)},
    };
    for (int n = 0; n < int(kMessages.size()); ++n) {
        r.files.push_back(numberedName("scenes/popUp/", n, ".png"));
        r.files.push_back(numberedName("popups/", n, ".mp3"));
    }
    for (const std::string& picture :
         AssetRequirements::numbered("hairWish/", 0, GamePlaySceneHairWish::kPictures - 1, ".png"))
        r.files.push_back(picture);
    for (const std::string& picture :
         AssetRequirements::numbered("purse/blink_", 0, GamePlaySceneHairWish::kNotes - 1, ".png"))
        r.files.push_back(picture);
    for (const std::string& picture :
         AssetRequirements::numbered("purse/note_", 0, GamePlaySceneHairWish::kNotes - 1, ".png"))
        r.files.push_back(picture);
    for (const char* sound : {"whooshOut.mp3", "move_sound.mp3", "knife-cut.mp3", "eat.mp3", "jump_0.mp3", "jump_1.mp3",
                              "pencil-rub.mp3", "cutting.mp3", "wrong_tap1.mp3"})
        r.files.emplace_back(sound);
    return r;
}
