#pragma once
// The view: the screen in pixels and how the design window maps onto it.

#include <string>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

enum class ResolutionPolicy { EXACT_FIT };

class View : public Ref {
public:
    static View* create(const std::string& title);
    const std::string& getTitle() const { return title_; }
    // Screen size in pixels (a platform setting; 640 × 960 by default).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // Exact fit: independent factors, screen pixels per design unit.
    float getScaleX() const { return frame_.width / design_.width; }
    float getScaleY() const { return frame_.height / design_.height; }
    // Screen pixels (origin top left, y down) ↔ design units (origin bottom left, y up).
    Vec2 screenToDesign(Vec2 screen) const;
    Vec2 designToScreen(Vec2 design) const;

private:
    View() = default;
    std::string title_;
    Size frame_{640, 960};
    Size design_{640, 960};
};

}  // namespace stage
