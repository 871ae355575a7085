// The window's own title bar, for compositors that leave decorations to their clients: a strip
// above the client area to move the window by, and a close button.
#pragma once

#include "platform/Canvas.h"

class TWaylandTitleBar {
public:
    enum class TPart { None, Bar, CloseButton };

    explicit TWaylandTitleBar(int Scale) : FHeight(24 * Scale), FScale(Scale) {}
    int Height() const { return FHeight; }
    // The part under a point of the surface (its pixels, the bar's top-left at 0, 0) of a bar Width wide.
    TPart PartAt(int Width, int X, int Y) const;
    // Paints the bar across the top rows of a frame as wide as the window.
    void Paint(const TFrameBuffer& Frame) const;

private:
    TRect CloseButton(int Width) const;

    int FHeight;
    int FScale;
};
