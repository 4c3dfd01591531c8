/*
 * Opens a window sized to fit its display and shows finished frames in it. Opening sets up SDL
 * video, window, renderer and a streaming texture of the screen's size, in that order; each
 * present flips a frame into a row buffer, uploads it to the texture and lets SDL scale it to the
 * window. Presenting before a successful open does nothing.
 */
#include "sdl_window.h"

#include <cstring>

#include "window_fit.h"

namespace vcdesktop {

namespace {

// The display the pointer is on, where the window is expected; the first one otherwise.
int displayUnderMouse() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point point{x, y};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) return d;
    }
    return 0;
}

}  // namespace

// Frees in the reverse order of creation. `window_` also tells whether video is still to be shut
// down, since open has already done that itself when no window could be made.
SdlWindow::~SdlWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(int width, int height, const std::string& title, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Asked only after video has started, as the displays and the pointer are not known before.
    const int display = displayUnderMouse();
    SDL_Rect usable{0, 0, 0, 0};
    // Unknown bounds become an empty area, for which fitWindow keeps the full size.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = {0, 0, 0, 0};
    // A 640 x 960 screen on a usable area of 1366 x 768 has 720 pixels of height left, so the
    // scale is 0.75 and the window 480 x 720.
    const WindowSize size = fitWindow({width, height}, {usable.w, usable.h});
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                               SDL_WINDOWPOS_CENTERED_DISPLAY(display), size.width, size.height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    // The window is left open on this path; the destructor releases whatever was made.
    if (!renderer_ || !texture_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    // The screen is drawn opaque over black: show it as it is.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    // Letterboxed into whatever size the window has, and mouse events in the screen's pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(renderer_, width, height);
    width_ = width;
    height_ = height;
    windowWidth_ = size.width;
    windowHeight_ = size.height;
    rows_.resize(std::size_t(width) * std::size_t(height) * 4);
    return true;
}

void SdlWindow::present(const stage::RenderTarget& target) {
    // The copy below relies on both buffers having the same row length and count, so a target of
    // another size is skipped.
    if (!texture_ || target.width != width_ || target.height != height_) return;
    target.resolve();
    const std::size_t row = std::size_t(width_) * 4;
    // The window's row 0 takes the target's last row: for a height of 960, y = 0 copies row 959.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&rows_[std::size_t(y) * row], &target.pixels[std::size_t(height_ - 1 - y) * row], row);
    SDL_UpdateTexture(texture_, nullptr, rows_.data(), int(row));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace vcdesktop
