#include "stage/timeline/timeline.h"

#include "timeline/timeline_data.h"

namespace stage {

Timeline* Timeline::create(std::shared_ptr<const Data> data) {
    auto* t = new Timeline();
    t->data_ = std::move(data);
    t->autorelease();
    return t;
}

Timeline::~Timeline() = default;

void Timeline::play(const std::string& name, bool loop) {}
void Timeline::gotoFrameAndPause(int frame) {}
bool Timeline::hasAnimation(const std::string& name) const { return data_ && data_->animations.count(name) > 0; }
std::vector<std::string> Timeline::animationNames() const {
    std::vector<std::string> out;
    if (data_)
        for (const auto& [name, range] : data_->animations) out.push_back(name);
    return out;
}
int Timeline::getCurrentFrame() const { return int(frame_); }
float Timeline::animationDuration(const std::string& name) const { return 0; }
void Timeline::startWithTarget(Node* target) { Action::startWithTarget(target); }
float Timeline::step(float dt) { return 0; }
Timeline* Timeline::clone() const { return create(data_); }
void Timeline::applyFrame(double frame) {}

}  // namespace stage
