#include "monkey_segment.h"

#include <algorithm>
#include <cstdio>

#include "autoplay/AutoplayInput.h"
#include "autoplay/InputRefusal.h"
#include "autoplay/SceneIdentity.h"
#include "game_state_mark.h"
#include "scenes/activities/ActivityScene.h"
#include "sound_check_backend.h"
#include "stage/audio/audio_engine.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/render/screen_capture.h"
#include "stage/scene/scene.h"

namespace vcplay {

namespace {

constexpr double kFrame = GameSession::kFrame;
constexpr std::uint64_t kDrawEvery = 10;  // gestures

// The longest reply the platform owes the game, which no action of the game
// times: the host's interstitial close and banner report, a screen capture's
// completion, a network answer; and a frame for the reply to be acted on.
double platformSlack(const RunOptions& o) {
    return std::max({o.adCloseDelay, o.bannerDelay, stage::kCaptureCallbackFrames * kFrame,
                     GameSession::kAnswerFrames * kFrame}) +
           kFrame;
}

void collectCentres(const stage::Node* node, std::vector<stage::Vec2>& out) {
    const stage::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0 && node->getParent()) out.push_back(worldCentreOf(node));
    for (const stage::Node* child : node->getChildren()) collectCentres(child, out);
}

}  // namespace

MonkeySegment::MonkeySegment(const PlayOptions& options, std::string scene, std::uint64_t seed, std::uint64_t budget)
    : options_(options), seed_(seed), budget_(budget), gestures_(seed, stage::Size(640, 960)) {
    tally_.scene = std::move(scene);
    options_.startScene = tally_.scene;
}

MonkeySegment::~MonkeySegment() = default;

std::string MonkeySegment::runningScene() const {
    return sceneNameOf(stage::Director::getInstance()->getRunningScene());
}

bool MonkeySegment::launch() {
    if (run_) tally_.assetWarnings += run_->assetWarnings().count();
    run_.reset();  // ends the engine before the next launch sets it up
    // Silent, but every sound played is read as the desktop's mixer would.
    stage::AudioEngine::getInstance()->setBackend(makeSoundCheckBackend());
    run_ = std::make_unique<GameRun>();
    // Each launch draws the game's own random choices afresh, the same for the same seed.
    options_.seed = long((seed_ + tally_.restarts) & 0x7fffffff);
    std::string error;
    if (!run_->open(options_, true, error) || !run_->session().launch(error)) {
        fault_ = error;
        return false;
    }
    run_->pollScenes();
    if (!run_->session().startAt(tally_.scene, error)) {
        fault_ = error;
        return false;
    }
    run_->pollScenes();
    stuck_ = std::make_unique<StuckWatch>(platformSlack(options_));
    mark_ = gameStateMark();
    silentEvents_ = 0;
    quit_ = false;
    return true;
}

MonkeyAims MonkeySegment::aims() const {
    MonkeyAims a;
    const stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return a;
    collectCentres(scene, a.nodes);
    if (const auto* activity = dynamic_cast<const ActivityScene*>(sceneLayerOf(scene))) {
        if (const stage::Node* next = activity->nextTarget()) {
            a.next = worldCentreOf(next);
            if (const stage::Node* drop = activity->dropTargetFor(next)) a.drop = worldCentreOf(drop);
            if (const stage::Node* rub = activity->rubAreaFor(next)) a.rub = worldCentreOf(rub);
        }
    }
    return a;
}

void MonkeySegment::deliver(const InputEvent& event) {
    run_->input().deliver(event);
    ++tally_.events;
    ++tally_.byKind[std::size_t(event.kind)];
    const std::uint64_t after = gameStateMark();
    const double now = stage::Director::getInstance()->getTotalTime();
    if (after != mark_) {
        silentEvents_ = 0;
    } else {
        if (silentEvents_++ == 0) {
            silentSince_ = now;
            silentScene_ = runningScene();
        }
        if (silentEvents_ > tally_.silence.events) tally_.silence = {silentEvents_, now - silentSince_, silentScene_};
    }
    mark_ = after;
    if (!quitReason().empty()) quit_ = true;
}

void MonkeySegment::noteScenes() {
    for (const SceneChange& c : run_->pollScenes()) {
        if (c.kind != SceneChange::Kind::Entered) continue;
        ++tally_.sceneChanges;
        tally_.reached.insert(c.scene);
    }
}

bool MonkeySegment::afterFrame() {
    ++tally_.frames;
    tally_.gameTime += kFrame;
    noteScenes();
    if (!quitReason().empty()) quit_ = true;
    if (quit_) return true;
    stage::Director* director = stage::Director::getInstance();
    const InputRefusal refusal = inputRefusalOf(sceneLayerOf(director->getRunningScene()));
    double left = director->getScheduler()->longestTimeLeft();
    // A fade always ends.
    if (director->isInTransition()) left = std::max(left, kFrame);
    const double now = director->getTotalTime();
    stuck_->observe(now, refusal.any(), left);
    const double refused = stuck_->refusedFor(now);
    if (refused > tally_.refusal.seconds) tally_.refusal = {refused, runningScene(), refusal.why()};
    // Finite actions that keep starting each other (an idle loop made of them) would hold the
    // scripted end off for ever: a refusal longer than a scene may last at all is stuck too.
    const bool tooLong = refused > options_.sceneTimeout;
    if (stuck_->stuck() || tooLong) {
        char text[320];
        const std::string scene = runningScene(), why = refusal.why();
        if (tooLong)
            std::snprintf(text, sizeof text,
                          "stuck: %s has refused input (%s) for %.2f s, longer than a scene may last", scene.c_str(),
                          why.c_str(), refused);
        else
            std::snprintf(text, sizeof text,
                          "stuck: %s has refused input (%s) for %.2f s, %.2f s past the end of every wait it scripted",
                          scene.c_str(), why.c_str(), refused, now - stuck_->scriptedEnd());
        fault_ = text;
        return false;
    }
    if (options_.strict && run_->assetWarnings().count() > 0) {
        fault_ = "an asset failed to load (--strict)";
        return false;
    }
    return true;
}

bool MonkeySegment::play() {
    if (!launch()) return false;
    std::uint64_t made = 0;  // gestures
    while (tally_.events < budget_) {
        // Now and then the state the input left is drawn: the renderer meets it too, at a tenth of the cost.
        if (!options_.renderAll && !options_.renderNothing && made % kDrawEvery == 0) run_->screen().render();
        const Gesture g = gestures_.next(aims());
        ++made;
        ++tally_.gestures[std::size_t(g.kind)];
        std::size_t next = 0;
        for (int frame = 0; frame < g.frames; ++frame) {
            for (; !quit_ && next < g.events.size() && g.events[next].frame <= std::uint64_t(frame); ++next)
                deliver(g.events[next]);
            if (!quit_) {
                run_->frame();
                if (options_.renderAll) run_->screen().render();
                if (!afterFrame()) return false;
            }
            if (quit_) {
                // The rest of this gesture went to a game that has ended.
                ++tally_.restarts;
                if (!launch()) return false;
                break;
            }
        }
    }
    tally_.assetWarnings += run_->assetWarnings().count();
    std::string error;
    if (!run_->finish("the monkey's events have been played", error)) {
        fault_ = error;
        return false;
    }
    return true;
}

}  // namespace vcplay
