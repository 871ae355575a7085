// The real letterboard executable of this build as a child of the test: its environment, and the
// launchers that start it on X and on Wayland.
#pragma once

#include <string>
#include <vector>

#include "Board.h"
#include "Process.h"
#include "XBoard.h"
#include "XWindow.h"

namespace e2e {

// The environment the program runs in: no inherited display, leak checks on when it is built with
// AddressSanitizer; then the NAME=VALUE entries of Add.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& Add = {});

// The path of the program under test.
const char* ProgramPath();

class Program : public Child {
public:
    // Starts the program with Env (see ProgramEnvironment) and Args after its path. Throws
    // std::runtime_error if it cannot be started.
    explicit Program(const std::vector<std::string>& Env, const std::vector<std::string>& Args = {});
};

// The program on a private Xvfb of these options.
XLaunch ProgramOnX(const XServerOptions& Server = {});

}  // namespace e2e
