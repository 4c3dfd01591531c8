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

    // A window of width × height pixels; false with `error` set.
    bool open(int width, int height, const std::string& title, std::string& error);
    // Shows the target: rows bottom first, flipped into the window's top-first rows.
    void present(const stage::RenderTarget& target);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rows_;
};

}  // namespace vcdesktop
