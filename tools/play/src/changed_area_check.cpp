/*
 * Draws the running scene a second time, in full, and compares the bytes with the screen's,
 * describing the first pixel that differs.
 */
#include "changed_area_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "stage/director/director.h"

namespace vcplay {

bool ChangedAreaCheck::compare(const stage::RenderTarget& screen, std::string& difference) {
    // True on the first call and after a change of size; the new target is then told to redraw
    // everything each time.
    if (whole_.width != screen.width || whole_.height != screen.height) {
        whole_.resize(screen.width, screen.height);
        whole_.redrawsChangesOnly = false;
    }
    stage::Director::getInstance()->drawScene(&whole_);
    ++frames_;
    screen.resolve();
    const std::uint8_t* a = screen.pixels.data();
    const std::uint8_t* b = whole_.pixels.data();
    const std::size_t bytes = whole_.pixels.size();
    if (screen.pixels.size() != bytes) {
        difference = "the screen holds " + std::to_string(screen.pixels.size()) + " bytes, a whole redraw " +
                     std::to_string(bytes);
        return false;
    }
    if (std::memcmp(a, b, bytes) == 0) return true;
    // The buffers are known to differ here, so the search ends inside them.
    std::size_t i = 0;
    while (a[i] == b[i]) ++i;
    // Four bytes make a pixel: with a width of 640, byte 2570 belongs to pixel 642, which is (2,
    // 1).
    const std::size_t p = i / 4, at = p * 4;
    char text[200];
    std::snprintf(text, sizeof text,
                  "pixel (%zu, %zu) from the bottom left is %u %u %u %u, a whole redraw gives %u %u %u %u",
                  p % std::size_t(whole_.width), p / std::size_t(whole_.width), a[at], a[at + 1], a[at + 2], a[at + 3],
                  b[at], b[at + 1], b[at + 2], b[at + 3]);
    difference = text;
    return false;
}

}  // namespace vcplay
