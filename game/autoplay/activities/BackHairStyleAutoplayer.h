#pragma once
// Back hair styling: follows the scene's ready target (ActivityScene::
// nextTarget). A tool button with a rub area is a rubbing tool: it is
// dragged onto the work area and rubbed there until the layer is full (the
// first time it is let go early, the wrong move: the brush goes back to the
// tray and keeps what it rubbed). A tap target is tapped. Once she has turned
// to the front it opens the hair styles, picks one, then a pin, and taps done.

#include "autoplay/SceneAutoplayer.h"

class BackHairStyleAutoplayer : public SceneAutoplayer {
public:
    explicit BackHairStyleAutoplayer(int style = 3, int pin = 1) : style_(style), pin_(pin) {}
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    // The grid's two choices, each a tap on its tray button and then on the item.
    enum class Grid { Styles, StyleItem, Pins, PinItem, Chosen };
    bool chooseFromGrid(stage::Node* layer, AutoplayInput& input, double sceneTime);

    int style_, pin_;
    bool letGoEarly_ = true;
    Grid grid_ = Grid::Styles;
    double gridOpenedAt_ = 0;
    RetryTimer pace_{0, 0.6};
};
