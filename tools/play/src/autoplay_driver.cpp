/*
 * Plays the running scene one turn per frame until a stop reason is set, after which each step
 * returns at once. A turn advances the gesture under way, picks the layer, swaps the autoplayer
 * when the layer has changed, and lets it act only when no gesture is left unfinished.
 */
#include "autoplay_driver.h"

#include <cstdio>

#include "autoplay/AutoplayRegistry.h"
#include "autoplay/SceneIdentity.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"

namespace vcplay {

namespace {

// The topmost child of the scene's layer that has an autoplayer of its own, else the layer.
stage::Node* layerToPlay(stage::Node* sceneLayer) {
    // Walks backwards, because the children drawn last lie on top.
    const auto& children = sceneLayer->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (hasAutoplayer(classNameOf(*it))) return *it;
    return sceneLayer;
}

}  // namespace

void AutoplayDriver::step(AutoplayInput& input) {
    if (finished()) return;
    // Comes before the transition check, so a gesture already begun goes on during a fade.
    input.stepGesture();
    stage::Director* director = stage::Director::getInstance();
    if (director->isInTransition()) return;
    stage::Node* sceneLayer = sceneLayerOf(director->getRunningScene());
    if (!sceneLayer) {
        stopReason_ = "the running scene has no layer";
        failed_ = true;
        return;
    }
    stage::Node* layer = layerToPlay(sceneLayer);
    const double now = director->getTotalTime();
    if (layer != layer_.get()) {
        layer_ = layer;
        layerName_ = classNameOf(layer);
        autoplayer_ = makeAutoplayer(layerName_);
        // The clock restarts with each new layer, so the timeout limits one layer and not the
        // whole play.
        since_ = now;
        // Ends the play without setting `failed_`: a layer that has no autoplayer counts as a
        // normal end.
        if (!autoplayer_) {
            stopReason_ = "no autoplayer for " + layerName_ + " yet";
            return;
        }
    }
    const double sceneTime = now - since_;
    if (sceneTime > timeout_) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", timeout_);
        stopReason_ = "stuck: " + layerName_ + " still runs after " + buf + " s";
        failed_ = true;
        return;
    }
    // Checked after the timeout, so an endless gesture still ends as stuck.
    if (input.gestureInProgress()) return;
    autoplayer_->onFrame(layer, input, sceneTime);
    if (!autoplayer_->finishedBecause().empty()) {
        stopReason_ = layerName_ + ": " + autoplayer_->finishedBecause();
        failed_ = autoplayer_->failed();
    }
}

}  // namespace vcplay
