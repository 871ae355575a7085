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
    // The board's prefix, where another Windows program of the test meets it.
    const std::string& Prefix() const { return static_cast<const WineChild&>(B().Process()).Prefix(); }
};

}  // namespace e2e
