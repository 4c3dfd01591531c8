#pragma once
// Whether the game's touch gate is open: scenes refuse touches while it is
// closed, so an autoplayer waits for it instead of tapping into the void.

bool sceneTouchOpen();
