#include "screen.h"

#include "png_writer.h"
#include "stage/director/director.h"

namespace vcplay {

Screen::Screen(stage::Size size) { target_.resize(int(size.width), int(size.height)); }

void Screen::render() { stage::Director::getInstance()->drawScene(&target_); }

bool Screen::write(const std::string& path, std::string& error) const {
    target_.resolve();
    return writePng(target_.width, target_.height, target_.pixels, path, error);
}

}  // namespace vcplay
