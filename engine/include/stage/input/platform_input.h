#pragma once
// The one way input reaches the game from whatever drives it (a host app's
// driver, the players, the test harness): touches by finger in screen pixels,
// the back key, and the app's trips to the background. The director owns it
// (Director::getPlatformInput()).
//
// Threads: every call is made on the game's thread (the one that runs
// Director::mainLoop), between frames; input that arrives on another thread
// is handed to that thread first.
//
// Touches: a finger is one touch from its down to its up or cancel. Its id is
// the platform's (any int, free again once the finger is up) and is the id of
// the Touch the listeners get, so they tell fingers apart; each event is
// offered to them by the dispatcher's one-touch-at-a-time rules (refused
// during a fade). Input that does not fit is dropped with a log line: a point
// that is not finite, a move, up or cancel of a finger that is not down, a
// down beyond kMaxFingers. A down of a finger that is down already ends that
// touch first, where it was last (its up was lost).
//
// Life cycle: enterBackground cancels the touches in progress, then calls the
// application's applicationDidEnterBackground; enterForeground calls its
// applicationWillEnterForeground. Each runs once per trip: a second
// background (or a foreground while in the foreground) does nothing.

#include <map>
#include <vector>

#include "stage/core/ref.h"
#include "stage/input/touch.h"
#include "stage/math/geometry.h"

namespace stage {

class PlatformInput {
public:
    // More fingers than a hand has; a down beyond them is dropped.
    static constexpr int kMaxFingers = 16;

    void touchDown(int finger, Vec2 pixels);
    void touchMove(int finger, Vec2 pixels);
    void touchUp(int finger, Vec2 pixels);
    void touchCancel(int finger, Vec2 pixels);
    // Cancels every touch in progress where it is (the view lost its touches).
    void cancelAllTouches();
    bool isDown(int finger) const;
    // The fingers that are down, by id.
    std::vector<int> fingersDown() const;

    // The device's back key, pressed and released.
    void backKey();

    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

private:
    enum class End { Up, Cancel };
    void endTouch(int finger, Vec2 pixels, End how, const char* what);

    std::map<int, RefPtr<Touch>> fingers_;
    bool background_ = false;
};

}  // namespace stage
