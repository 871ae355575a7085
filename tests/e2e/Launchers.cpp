// The native program on X, on the screens users have, and on Wayland.
#include "Launchers.h"

#include "Program.h"
#include "WaylandBoard.h"

namespace e2e {

namespace {

XLaunch OverTcp(XLaunch L)
{
    L.OverTcp = true;
    return L;
}

}  // namespace

std::vector<Launch> Launchers() { return {OnX("X11", ProgramOnX()), OnWayland()}; }

// Fewer or more bits of colour than 24, a palette, direct colour, a server reached over TCP or
// without shared memory.
std::vector<Launch> Screens()
{
    return {
        OnX("X11", ProgramOnX()),
        OnX("X11_Depth16", ProgramOnX({.Depth = 16, .Extra = {}})),
        OnX("X11_Depth15", ProgramOnX({.Depth = 15, .Extra = {}})),
        OnX("X11_Depth30", ProgramOnX({.Depth = 30, .Extra = {}})),
        OnX("X11_Depth8Palette", ProgramOnX({.Depth = 8, .Extra = {}})),
        OnX("X11_DirectColour24", ProgramOnX({.Depth = 24, .Extra = {"-cc", "5"}})),
        OnX("X11_DirectColour16", ProgramOnX({.Depth = 16, .Extra = {"-cc", "5"}})),
        // A server reached over the network cannot share the program's memory.
        OnX("X11_OverTcp", OverTcp(ProgramOnX({.Depth = 24, .Extra = {"-listen", "tcp"}}))),
        OnX("X11_WithoutSharedMemory", ProgramOnX({.Depth = 24, .Extra = {"-extension", "MIT-SHM"}})),
        OnX("X11_WithoutSharedMemory16", ProgramOnX({.Depth = 16, .Extra = {"-extension", "MIT-SHM"}})),
        OnWayland(),
    };
}

}  // namespace e2e
