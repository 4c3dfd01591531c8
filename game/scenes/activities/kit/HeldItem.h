#pragma once
// The item a finger carries in an activity: picked up by one touch, it
// follows that finger, the item itself or a picture standing in for it, with
// `moveParticle` trailing; then it is dropped on its zone, or it goes home
// with "wrong_tap1.mp3". The finger is told by its touch id: no other finger
// can move, drop or send home what one finger holds, and none can pick up a
// second item meanwhile. Whether the item stays ready is ReadyTargets'
// business: going home changes nothing there.

#include <functional>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {
class Action;
class Node;
class Touch;
}  // namespace stage

class ActivityScene;

class HeldItem {
public:
    struct Carry {
        stage::Node* follower = nullptr;       // what follows the finger: the item, or a picture in its place
        stage::Node* source = nullptr;         // with a picture: the item, hidden while carried, shown again at home
        stage::Vec2 home = {};                 // without one: where the item goes back to
        float homeTime = 0;                    // 0: back at once; else a move of that many seconds
        std::function<void()> atHome = {};     // once it is back (a coin bobs again)
        bool toFinger = true;                  // placed under the finger at once; else from the first move on
        const char* sound = "move_sound.mp3";  // played as it is picked up; null for none
    };

    explicit HeldItem(ActivityScene& scene) : scene_(scene) {}
    HeldItem(const HeldItem&) = delete;
    HeldItem& operator=(const HeldItem&) = delete;

    // `touch` picks up item `id` (the scene's number, as in ReadyTargets): the
    // follower goes to the finger and shows, the trail restarts there, the
    // sound plays. False, and nothing changes, while an item is held.
    bool pickUp(stage::Touch* touch, int id, Carry carry);

    bool isHeld() const { return item_ >= 0; }
    bool isHeld(int id) const { return id >= 0 && item_ == id; }
    // The held item's id; -1 when none.
    int item() const { return item_; }
    // Whether `touch` is the finger that holds the item.
    bool holds(const stage::Touch* touch) const;

    // The follower and the trail go to `touch`; false, and nothing moves, when
    // it is not the finger that holds the item.
    bool follow(stage::Touch* touch);
    // The follower's box meets `zone`'s (in their parent's space when they share one).
    bool meets(const stage::Node* zone) const;

    // Dropped on its zone: the trail stops and nothing is held; the scene shows what becomes of it.
    void drop();
    // Not dropped: "wrong_tap1.mp3", the trail stops, the item goes home; nothing is held.
    void returnHome();

private:
    void place(stage::Touch* touch);

    ActivityScene& scene_;
    int item_ = -1;
    int finger_ = 0;
    Carry carry_;
    stage::RefPtr<stage::Node> follower_, source_;  // kept while carried
    // The last item's way home, cut short when it is picked up again on the way.
    stage::RefPtr<stage::Node> homing_;
    stage::RefPtr<stage::Action> homeMove_;
};
