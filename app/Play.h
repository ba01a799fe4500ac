#pragma once
/// Play in a window: the real clock, mouse and touch input, drawing each frame. With
/// --screenshot the window is hidden, the clock simulated, and the frame at --at is written.
#include "app/CommandLine.h"

namespace kwimbo {

class Session;

int RunPlay(const Options& options, Session& session);

} // namespace kwimbo
