#pragma once
// A timeline: named animations (frame ranges at the file's frame rate) over
// property tracks of the nodes below the node it is attached to (by path).
// Attach once with node->runAction(timeline). Playing an unknown name changes
// nothing (logged once). A track whose node is missing is skipped. Once playback
// reaches the end frame of a non-looping animation the values of that frame stay.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/action/action.h"

namespace stage {

class Timeline : public Action {
public:
    void play(const std::string& name, bool loop);
    // Jumps to `frame`, applies it and pauses.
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
    // Duration in seconds of an animation; 0 when unknown.
    float animationDuration(const std::string& name) const;

    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    Timeline* clone() const override;

    struct Data;  // parsed tracks, shared between clones of one load
    static Timeline* create(std::shared_ptr<const Data> data);

    ~Timeline() override;

private:
    Timeline() = default;
    void applyFrame(double frame);
    std::shared_ptr<const Data> data_;
    std::string current_;
    bool playing_ = false;
    bool loop_ = false;
    double frame_ = 0;     // current frame (fractional) within the whole timeline
    int start_ = 0, end_ = 0;
};

}  // namespace stage
