/*
 * Both sides are bounded before they are multiplied, so the product cannot overflow.
 */
#include "screen_size.h"

namespace vcplay {

bool isScreenSizeAllowed(long width, long height) {
    return width >= 1 && height >= 1 && width <= kMaxScreenSide && height <= kMaxScreenSide &&
           width * height <= kMaxScreenPixels;
}

}  // namespace vcplay
