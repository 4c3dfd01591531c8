#pragma once
// Crown making: follows the ready bar button (ActivityScene::nextTarget).
// While the hammer waits, it first drags the drill out of turn (nothing
// moves) and lets the hammer go off the crown once (it goes back to its
// button); then the hammer and the drill are dragged onto the crown and the
// duster rubbed over it until it shines. It opens the stone frame, picks a
// colour and a pattern, sets the stone, picks one picture from each of the
// three decoration grids and taps done. The game-end panel that follows has
// its own autoplayer.

#include "autoplay/SceneAutoplayer.h"

namespace stage {
class Node;
}

class CrownMakingAutoplayer : public SceneAutoplayer {
public:
    // Grid cells 0 … 5.
    struct Choices {
        int colour = 4, pattern = 3;
        int body = 1, band = 0, tips = 1;  // decorations 4, 5 and 6
    };
    CrownMakingAutoplayer() = default;
    explicit CrownMakingAutoplayer(Choices choices) : choices_(choices) {}

    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    enum class Step {
        Tools,
        OpenFrame,
        ColourTab,
        Colour,
        PatternTab,
        Pattern,
        SetStone,
        Decoration,
        Cell,
        Done,
        Over
    };
    void useTool(stage::Node* layer, stage::Node* button, stage::Node* area, AutoplayInput& input);
    // Taps `node` once it lies in the window; false while it does not (or is missing, which fails the play).
    bool tapWhenShown(stage::Node* node, const char* what, AutoplayInput& input);
    int decorationChoice() const;

    Choices choices_;
    Step step_ = Step::Tools;
    int decoration_ = 0;  // 0 … 2: buttons 4, 5, 6
    bool triedOutOfTurn_ = false, letGoOffTheCrown_ = false;
    RetryTimer pace_{0, 0.5};
};
