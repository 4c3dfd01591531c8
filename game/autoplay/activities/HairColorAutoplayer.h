#pragma once
// Hair colouring: follows the scene's ready target (ActivityScene::nextTarget).
// Ingredients are dragged onto their table, the first one once onto the other
// side's table (the wrong move: it goes home). The bowl is tapped, then one
// colour of the grid; the applicator is rubbed over the hair, let go early
// once (it goes back, the colour reached stays). The shine is tried once
// before done.

#include "autoplay/SceneAutoplayer.h"

class HairColorAutoplayer : public SceneAutoplayer {
public:
    explicit HairColorAutoplayer(int colour = 1) : colour_(colour) {}
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    int colour_;
    bool wrongTableFirst_ = true;
    bool letGoEarly_ = true;
    bool shone_ = false;
    double bowlTappedAt_ = -1;
    bool colourChosen_ = false;
    RetryTimer pace_{0, 0.6};
};
