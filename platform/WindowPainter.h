// Painting a window's invalid rectangles: written down for the window system to draw where it
// takes paint lists, the rest painted in the window's frame, and shown.
#pragma once

#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Host.h"
#include "platform/Method.h"
#include "platform/PaintList.h"

class TWindowPainter {
public:
    // Paints a client rectangle on a canvas whose coordinates are the client's.
    using TPaintArea = TMethod<TCanvas&, const TRect&>;

    // Paints each rectangle of a Width by Height client through PaintArea and shows it.
    void Paint(TWindow& Window, int Width, int Height, std::span<const TRect> Invalid, TPaintArea PaintArea);

private:
    // Kept between paints, so a paint does not allocate.
    TPaintList FList;
    std::vector<TRect> FInFrame;
};
