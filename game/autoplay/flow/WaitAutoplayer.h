#pragma once
// For scenes that move on by themselves (Policy, Splash): touches nothing,
// and ends the play at once when the scene they lead to is not built yet.

#include <string>

#include "autoplay/SceneAutoplayer.h"

class WaitAutoplayer : public SceneAutoplayer {
public:
    explicit WaitAutoplayer(std::string next) : next_(std::move(next)) {}
    void onFrame(stage::Node*, AutoplayInput&, double) override;

private:
    std::string next_;
};
