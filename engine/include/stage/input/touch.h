#pragma once

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

// One finger. Locations in design units (origin bottom left); "in view" ones
// in screen pixels (origin top left).
class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 screenPoint);
    int getId() const { return id_; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getLocationInView() const { return screen_; }
    Vec2 getPreviousLocationInView() const { return previousScreen_; }
    void moveTo(Vec2 screenPoint) {
        previousScreen_ = screen_;
        screen_ = screenPoint;
    }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 screen_, previousScreen_, startScreen_;
};

}  // namespace stage
