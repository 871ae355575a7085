// The double-click rule, in one place for every host that must apply it itself.
#include "platform/DoubleClick.h"

#include <cstdlib>

bool TDoubleClick::Press(const TWindow* Window, TMouseButton Button, std::uint32_t Time, TPoint At)
{
    // Unsigned, so that a clock that wrapped between the presses still gives their distance.
    const std::uint32_t Since = Time - FPressTime;
    const bool Double = FPressed && !FWasDouble && Window == FWindow && Button == FButton && Since <= FTime &&
                        std::abs(At.X - FAt.X) <= FDistance && std::abs(At.Y - FAt.Y) <= FDistance;
    FPressed = true, FWasDouble = Double;
    FWindow = Window, FButton = Button, FPressTime = Time, FAt = At;
    return Double;
}
