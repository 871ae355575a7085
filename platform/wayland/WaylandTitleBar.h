// The window's own title bar, for compositors that leave decorations to their clients: a strip
// above the client area to move the window by, and a close button.
#pragma once

#include "platform/Canvas.h"

class TWaylandTitleBar {
public:
    enum class TPart { None, Bar, CloseButton };

    // Logical pixels.
    int Height() const { return FHeight; }
    // The part under a point of a bar Width wide, all in logical pixels from the bar's top-left.
    TPart PartAt(int Width, int X, int Y) const;
    // Paints the bar across the top rows of a frame as wide as the window, at Scale buffer pixels
    // to the logical one.
    void Paint(const TFrameBuffer& Frame, int Scale) const;

private:
    TRect CloseButton(int Width) const;

    int FHeight = 24;
};
