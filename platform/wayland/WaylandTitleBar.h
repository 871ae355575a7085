// The window's own title bar, for compositors that leave decorations to their clients: the
// caption in the form's font, and buttons to minimise, maximise or restore, and close.
#pragma once

#include <string>

#include "platform/Canvas.h"
#include "platform/Graphics.h"

class TWaylandTitleBar {
public:
    enum class TPart { None, Caption, Minimise, Maximise, Close };
    static constexpr int Height = 24;  // logical pixels
    // The narrowest bar that shows every button and a little of the caption.
    static constexpr int MinWidth = 3 * 24 + 3 + 24;

    // Font: the form's; Caption: UTF-8.
    TWaylandTitleBar(const TFont& Font, const std::string& Caption);

    // The part under a point of a bar Width wide, all in logical pixels from the bar's top-left.
    TPart PartAt(int Width, TPoint P) const;

    // Each returns whether the bar's look changed.
    bool SetCaption(const std::string& Caption);
    bool SetHover(TPart Part);
    bool SetPressed(TPart Part);
    bool SetMaximised(bool Value);
    TPart Pressed() const { return FPressed; }

    // Paints the bar, Width logical pixels wide, in the frame's pixels from Origin, at Scale
    // pixels to the logical one.
    void Paint(const TFrameBuffer& Frame, TPoint Origin, int Width, int Scale) const;

private:
    TRect ButtonRect(int Width, TPart Part) const;

    TFont FFont;
    std::string FCaption;  // in the layer's ANSI code page, as the font engine takes text
    TPart FHover = TPart::None, FPressed = TPart::None;
    bool FMaximised = false;
};
