// The fixture of the tests of the Windows program: a private Xvfb and the program on it under Wine,
// its window found and painted before the test body runs.
#pragma once

#include "WineBoard.h"
#include "XBoard.h"

namespace e2e {

class WineBoardTest : public XBoardTest {
protected:
    XLaunch Launch() const override { return WineOnX(WineProgramPath(), Locale()); }
    virtual std::string Locale() const { return "ru_RU.UTF-8"; }
};

}  // namespace e2e
