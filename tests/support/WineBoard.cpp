/*
 * Turns a Windows program's path into something an X board can launch under Wine. WineOnX packs a
 * start function and longer timeouts into an XLaunch. When that function runs with a display name,
 * WineChild copies the prefix, then starts the loader on the program in that copy.
 */
#include "WineBoard.h"

#include <unistd.h>

#include <cstdlib>

#ifndef LETTERBOARD_WINDOWS_EXE
#error "LETTERBOARD_WINDOWS_EXE must name the Windows program under test"
#endif

namespace e2e {

const char* WineProgramPath() { return LETTERBOARD_WINDOWS_EXE; }

std::string WineCommand()
{
    const char* Path = std::getenv("PATH");
    std::string Dirs = Path ? Path : "/usr/bin";
    // For "/a:/b" this tries /a/wine, then /b/wine; the last entry sets End to the size, so Start
    // passes it and the loop ends.
    for (std::size_t Start = 0; Start <= Dirs.size();) {
        std::size_t End = Dirs.find(':', Start);
        if (End == std::string::npos) End = Dirs.size();
        std::string Candidate = Dirs.substr(Start, End - Start) + "/wine";
        if (access(Candidate.c_str(), X_OK) == 0) return Candidate;
        Start = End + 1;
    }
    return "/usr/bin/wine";
}

std::vector<std::string> WineEnvironment(const std::string& DisplayName, const std::string& Locale,
                                         const std::string& Prefix)
{
    std::vector<std::string> Add = {"WINEPREFIX=" + Prefix, "WINEDEBUG=-all",   "WINEDLLOVERRIDES=mscoree,mshtml=",
                                    "LANG=" + Locale,       "LC_ALL=" + Locale, "DISPLAY=" + DisplayName};
    // LANGUAGE goes because gettext would prefer it to LC_ALL for messages.
    return EnvironmentWithout({"WINEPREFIX", "DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE"}, Add);
}

// PrefixCopy is the first base, so Path() is already valid when Child's arguments are built.
WineChild::WineChild(const std::string& Exe, const std::string& DisplayName, const std::string& Locale)
    : Child({WineCommand(), Exe}, WineEnvironment(DisplayName, Locale, Path()))
{
}

XLaunch WineOnX(const std::string& Exe, const std::string& Locale)
{
    XLaunch L;
    L.Start = [Exe, Locale](const std::string& DisplayName) {
        return std::make_unique<WineChild>(Exe, DisplayName, Locale);
    };
    // Wine starts slowly (the more so in a wineserver of its own), and its close goes through
    // the system's own messages.
    L.WindowTimeout = milliseconds(20000);
    L.ReactTimeout = milliseconds(5000);
    L.CloseTimeout = milliseconds(5000);
    return L;
}

}  // namespace e2e
