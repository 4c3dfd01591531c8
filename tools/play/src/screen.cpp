/*
 * Draws the director's scene into an owned render target, optionally compares it with a whole
 * redraw, and writes it out as PNG.
 */
#include "screen.h"

#include <filesystem>
#include <system_error>

#include "png_writer.h"
#include "stage/director/director.h"

namespace vcplay {

Screen::Screen(stage::Size size) { target_.resize(int(size.width), int(size.height)); }

void Screen::render() { stage::Director::getInstance()->drawScene(&target_); }

void Screen::check() {
    std::string difference;
    // Once a difference is recorded, later frames are no longer compared, so the first one found
    // stays.
    if (check_ && difference_.empty() && !check_->compare(target_, difference))
        difference_ = "frame " + std::to_string(stage::Director::getInstance()->getFrameCount()) + ": " + difference;
}

bool Screen::write(const std::string& path, std::string& error) const {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // create_directories also returns false when the folder already exists, so only a set error
    // code counts as failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    target_.resolve();
    return writePng(target_.width, target_.height, target_.pixels, path, error);
}

}  // namespace vcplay
