// The window systems this build's program is tested on (tests/e2e/Launchers.cpp for the native
// program, WineLaunchers.cpp for the Windows one).
#pragma once

#include <vector>

#include "Board.h"

namespace e2e {

// One launcher a window system, each on its usual screen.
std::vector<Launch> Launchers();
// Every screen each window system is tested on.
std::vector<Launch> Screens();

}  // namespace e2e
