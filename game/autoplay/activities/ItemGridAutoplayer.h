#pragma once
// The look activities (make-up, dress-up) are free play on an item grid, so
// this autoplayer follows a script: it opens every category in turn, turns
// the pages both ways in the first (wrapping round in each direction), puts
// one item of each category on the princess, and leaves with next. It reads
// the grid from the nodes ("grid" with "up" and "down" and its thumbnails,
// tagged with their item numbers; the bar's "btn_" + c) and checks that each
// tap did what a child would see: the grid open on the page it expects, and
// closed once an item is chosen.

#include <cstddef>
#include <string>
#include <utility>

#include "autoplay/SceneAutoplayer.h"
#include "stage/math/geometry.h"

class ItemGridAutoplayer : public SceneAutoplayer {
public:
    ItemGridAutoplayer(std::string activity, int nextIndex) : activity_(std::move(activity)), nextIndex_(nextIndex) {}
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    // What the last tap should have left: checked on the next frame.
    void check(stage::Node* grid);

    std::string activity_;
    int nextIndex_;
    std::size_t move_ = 0;
    int expectedPage_ = 0;
    bool checkPending_ = false;
    double notBefore_ = 0;
    stage::Vec2 lastButtonPosition_{-1, -1};
};

// The two scenes' autoplayers, for their rows.
class MakeUpAutoplayer : public ItemGridAutoplayer {
public:
    MakeUpAutoplayer() : ItemGridAutoplayer("make-up", 8) {}
};
class DressUpAutoplayer : public ItemGridAutoplayer {
public:
    DressUpAutoplayer() : ItemGridAutoplayer("dress-up", 9) {}
};
