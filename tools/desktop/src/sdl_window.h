#pragma once
// The SDL window that shows the renderer's frames.

#include <SDL.h>

#include <string>
#include <vector>

#include "stage/render/render_target.h"

namespace vcdesktop {

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // A window on a screen of width × height pixels: that size when the display
    // has room, else scaled down to fit it with the same proportions; it can be
    // resized, and the screen is shown letterboxed in it, with mouse positions
    // given in the screen's pixels. False with `error` set.
    bool open(int width, int height, const std::string& title, std::string& error);
    // The window's size when it opened (smaller than the screen when scaled to fit).
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    // Shows the target: rows bottom first, flipped into the window's top-first rows.
    void present(const stage::RenderTarget& target);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    std::vector<std::uint8_t> rows_;
};

}  // namespace vcdesktop
