#pragma once
// A timeline: named animations (frame ranges at the file's frame rate) over
// property tracks of the nodes below the node it is attached to (by path).
// Attach once with node->runAction(timeline); play() and gotoFrameAndPause()
// may come before the attachment and take effect when it happens.
//
// play(name, loop) starts at the animation's first frame and applies it at
// once; time advances by dt × frame rate; a loop wraps exactly (the left-over
// carries into the next round); a non-looping animation stops on its end
// frame's values. Only tracks with keyframes inside the playing animation's
// frame range are touched, so two timelines of one file on one node can play
// two animations at once. Playing an unknown name changes nothing (logged
// once). A track whose node is missing is skipped (logged once).

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stage/action/action.h"
#include "stage/core/ref.h"

namespace stage {

class Timeline : public Action {
public:
    void play(const std::string& name, bool loop);
    // Jumps to `frame`, applies every track's value there and pauses.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    // Name of the animation last played ("" before any).
    const std::string& getCurrentAnimationName() const { return current_; }
    bool hasAnimation(const std::string& name) const;
    std::vector<std::string> animationNames() const;
    int getCurrentFrame() const;
    float getFrameRate() const;
    // Duration in seconds of an animation ((end − start) / frame rate); 0 when unknown.
    float animationDuration(const std::string& name) const;

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    // An animation playing once: the seconds to its end frame; a looping one:
    // kEndless; 0 while nothing plays (paused, ended, or not attached yet).
    float timeLeft() const override;
    Timeline* clone() const override;

    struct Data;  // parsed tracks, shared between the timelines of one document
    static Timeline* create(std::shared_ptr<const Data> data);

    ~Timeline() override;

private:
    Timeline() = default;
    // Picks, per track, the keyframes that frames start_..end_ own (all of them for the whole timeline).
    void selectKeys(bool wholeTimeline);
    void applyFrame(double frame);
    Node* trackNode(std::size_t track);

    std::shared_ptr<const Data> data_;
    WeakPtr<Node> root_;                                     // the node paths start from
    std::vector<WeakPtr<Node>> nodes_;                       // per track, found on first use
    std::vector<int> shownPicture_;                          // per track: keyframe whose picture was set last (-1 none)
    std::vector<std::pair<std::size_t, std::size_t>> keys_;  // per track: [first, last) keyframes applied
    std::string current_;
    bool playing_ = false;
    bool loop_ = false;
    bool pending_ = false;  // a frame was asked for before the attachment
    double frame_ = 0;      // current frame (fractional) within the whole timeline
    int start_ = 0, end_ = 0;
};

}  // namespace stage
