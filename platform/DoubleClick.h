// Which presses are double clicks, where the window system leaves that to the program.
#pragma once

#include <cstdint>

#include "platform/Types.h"

class TWindow;

// The second press of a pair is one when it comes soon enough after the first, with the same
// button in the same window, near enough to it; the press after a double click starts a new pair.
class TDoubleClick {
public:
    // What desktops use unless told otherwise: half a second, and a few pixels of hand tremor.
    static constexpr std::uint32_t DesktopTime = 500;
    static constexpr int DesktopDistance = 2;

    // The longest time between the presses, in the window system's milliseconds, and how far the
    // second may be from the first along each axis, in its pixels.
    explicit TDoubleClick(std::uint32_t Time = DesktopTime, int Distance = DesktopDistance)
        : FTime(Time), FDistance(Distance)
    {
    }
    // Takes in a press and says whether it is a double click. Time is the window system's clock,
    // which may wrap round; At is where the press was in the window.
    bool Press(const TWindow* Window, TMouseButton Button, std::uint32_t Time, TPoint At);

private:
    std::uint32_t FTime;
    int FDistance;
    // The last press.
    const TWindow* FWindow = nullptr;
    TMouseButton FButton = mbLeft;
    std::uint32_t FPressTime = 0;
    TPoint FAt;
    bool FPressed = false;
    bool FWasDouble = false;
};
