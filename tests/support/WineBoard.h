// The Windows program on a private Xvfb under Wine, in a copy of the test run's prefix: the
// window Wine makes for it is its client area alone, inside a frame Wine draws itself when there
// is no window manager.
#pragma once

#include <string>
#include <vector>

#include "WinePrefix.h"
#include "XBoard.h"

namespace e2e {

// Wine's own frame around the client area: 4 px of border left and right and a 19 px caption above.
constexpr int WineFrameLeft = 4, WineFrameTop = 23;
constexpr int WineClientW = 503, WineClientH = 482;

// The environment of a Windows program of this run: its prefix and display, in a locale, which
// picks Wine's ANSI code page (ru_RU.UTF-8: 1251, en_US.UTF-8: 1252).
std::vector<std::string> WineEnvironment(const std::string& DisplayName, const std::string& Locale,
                                         const std::string& Prefix);
// The wine loader to start programs with.
std::string WineCommand();

// The Windows program under test.
const char* WineProgramPath();

// A Windows program in a prefix, and so a wineserver, of its own.
class WineChild : private PrefixCopy, public Child {
public:
    WineChild(const std::string& Exe, const std::string& DisplayName, const std::string& Locale);
    // The program ends before its wineserver, which the prefix ends when it goes.
    ~WineChild() override { Kill(); }
    // For the other programs a test starts beside it, to meet it in its wineserver.
    const std::string& Prefix() const { return Path(); }
};

// The Windows program Exe on a private Xvfb, in Locale, as a WineChild.
XLaunch WineOnX(const std::string& Exe, const std::string& Locale);

}  // namespace e2e
