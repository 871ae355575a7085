// The fixture of the tests of this build's program on X: a private Xvfb and the program on it,
// its window found and painted before the test body runs.
#pragma once

#include "Program.h"
#include "XBoard.h"

namespace e2e {

class LetterBoardTest : public XBoardTest {
protected:
    XLaunch Launch() const override
    {
        XLaunch L = ProgramOnX(ServerOptions());
        L.BeforeLaunch = [this](Display* D) { BeforeLaunch(D); };
        return L;
    }
    // The screen the test runs on: its size, depth and the server's extensions.
    virtual XServerOptions ServerOptions() const { return {}; }
    // What the desktop says before the program starts, such as its X resources.
    virtual void BeforeLaunch(Display*) const {}
};

}  // namespace e2e
