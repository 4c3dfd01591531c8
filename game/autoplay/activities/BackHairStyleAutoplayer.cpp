/*
 * Plays back hair styling with at most one gesture per paced turn, led by the target the scene has
 * ready. Tools with a rub area are rubbed and other targets tapped, until button 5 of the tray
 * becomes the target. From then on chooseFromGrid takes the turns and grid_ remembers how far the
 * two choices have come. Once grid_ is Chosen, the scene's target leads again.
 */
#include "autoplay/activities/BackHairStyleAutoplayer.h"

#include <string>
#include <vector>

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "autoplay/activities/RubGesture.h"
#include "autoplay/activities/TargetInWindow.h"
#include "base/NumberedName.h"
#include "scenes/activities/ActivityScene.h"
#include "stage/scene/node.h"

namespace {

// Enough moves on the area to fill a layer from empty (246 count); the early release stops well short.
constexpr int kFullRub = 300;
constexpr int kEarlyRub = 40;
// The grid's "gridIn" has brought the items in by then.
constexpr double kGridComesIn = 1.2;

stage::Node* trayButton(stage::Node* layer, int n) {
    stage::Node* tray = findDescendant(layer, "hairStyleBtn");
    return tray ? tray->getChildByName(numberedName("btn_", n)) : nullptr;
}

}  // namespace

void BackHairStyleAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<ActivityScene*>(layer);
    if (!scene) {
        fail("the layer " + classNameOf(layer) + " is not an activity scene");
        return;
    }
    // due() comes last because a true answer starts the next 0.6 s wait; asked earlier, it would
    // be used up while the gate is closed or the ad card is up.
    if (!sceneTouchOpen() || scene->adOverlay() || !pace_.due(sceneTime)) return;

    stage::Node* target = scene->nextTarget();
    // This holds during the grid choices too: they move on only while the scene names a target
    // inside the window.
    if (!target || !insideWindow(target)) return;
    // The second test keeps the choices going when the target is no longer button 5, as after the
    // first tap.
    if (target == trayButton(layer, 5) || grid_ != Grid::Styles) {
        if (grid_ != Grid::Chosen) {
            chooseFromGrid(layer, input, sceneTime);
            return;
        }
    }
    if (stage::Node* area = scene->rubAreaFor(target)) {
        // The flag is spent on the first rub of the play, whichever tool it is: 40 moves then, 300
        // for each later one.
        input.tracePath(rubPath(worldCentreOf(target), area, letGoEarly_ ? kEarlyRub : kFullRub));
        letGoEarly_ = false;
        return;
    }
    if (!input.tapNode(target)) fail("the ready target \"" + target->getName() + "\" has an empty box");
}

// Makes at most one tap a call, and grid_ moves on only after tapNode returned true. With the
// default choices the taps are button 5, item 3, button 4, item 1. False means either still
// waiting or failed; the caller does not tell them apart.
bool BackHairStyleAutoplayer::chooseFromGrid(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    const auto tapButton = [&](int n, Grid next) {
        if (!input.tapNode(trayButton(layer, n))) {
            fail("back hair styling has no tray button \"btn_" + std::to_string(n) + "\"");
            return false;
        }
        gridOpenedAt_ = sceneTime;
        grid_ = next;
        return true;
    };
    const auto tapItem = [&](int n, Grid next) {
        // Counted from the latest button tap: a button tapped at 10.0 s leaves its item alone
        // until 11.2 s.
        if (sceneTime - gridOpenedAt_ < kGridComesIn) return false;
        stage::Node* grid = findDescendant(layer, "grid");
        stage::Node* item = grid ? grid->getChildByName(numberedName("item_", n)) : nullptr;
        // Only an item that was found can wait here; a missing one goes on to the tap and its
        // failure text.
        if (item && !insideWindow(item)) return false;
        if (!input.tapNode(item)) {
            fail("back hair styling has no grid item \"item_" + std::to_string(n) + "\"");
            return false;
        }
        grid_ = next;
        return true;
    };
    switch (grid_) {
        case Grid::Styles:
            return tapButton(5, Grid::StyleItem);
        case Grid::StyleItem:
            return tapItem(style_, Grid::Pins);
        case Grid::Pins:
            return tapButton(4, Grid::PinItem);
        case Grid::PinItem:
            return tapItem(pin_, Grid::Chosen);
        case Grid::Chosen:
            return false;
    }
    return false;
}
