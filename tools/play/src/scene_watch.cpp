/*
 * Compares the director's running scene with the one seen at the last poll and reports entry and
 * end of fade as separate changes.
 */
#include "scene_watch.h"

#include "autoplay/SceneIdentity.h"
#include "stage/director/director.h"

namespace vcplay {

std::vector<SceneChange> SceneWatch::poll() {
    std::vector<SceneChange> out;
    stage::Director* director = stage::Director::getInstance();
    stage::Scene* running = director->getRunningScene();
    if (running && running != scene_.get()) {
        scene_ = running;
        name_ = sceneNameOf(running);
        finished_ = false;
        history_.push_back(name_);
        out.push_back({SceneChange::Kind::Entered, name_});
    }
    // With no transition running, a new scene yields both changes in one poll, Entered first.
    if (running && !finished_ && !director->isInTransition()) {
        finished_ = true;
        out.push_back({SceneChange::Kind::EntryFinished, name_});
    }
    return out;
}

}  // namespace vcplay
