#pragma once
// The size a window opens at: the game's screen as it is when the display has
// room for it, else scaled down, keeping its proportions, to fit the display's
// usable area (a laptop's is shorter than 960 pixels) with room for the
// window's title bar.

namespace vcdesktop {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// Pixels kept free around the window for its frame and title bar.
inline constexpr int kWindowFrameAllowance = 48;

// `screen`: the game's screen; `usable`: the display's area without task bars
// and docks (an empty one, when it is not known, leaves the screen's size).
WindowSize fitWindow(WindowSize screen, WindowSize usable);

}  // namespace vcdesktop
