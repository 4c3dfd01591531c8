#pragma once
// When network answers (HTTP responses, download notifications) reach the
// game. By default each runs at the start of the first frame after it came,
// which depends on the network. With a fixed delay each answer runs exactly
// that many frames after its request: that frame waits for an answer that is
// late, and one that came early is held back. Runs replayed on fixed frames
// then see every answer at the same frame. Progress reports are not given
// in that mode: how many come depends on the network.

namespace stage {

// Main thread. Frames from a request to its answer; negative = the default.
void setFixedAnswerDelay(int frames);
int fixedAnswerDelay();

}  // namespace stage
