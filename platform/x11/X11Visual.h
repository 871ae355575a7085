// The visual the program's windows are made on, the colormap they use, and how a frame's pixels
// become the visual's.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <span>

#include "platform/x11/X11PixelFormat.h"

// The best of a screen's visuals to show the frames on, or nothing when none will do: the default
// visual when it is true or direct colour, else true colour (24 bits first, an alpha channel
// last), else a default palette, else direct colour of its own colormap.
const XVisualInfo* ChooseVisual(std::span<const XVisualInfo> Visuals, VisualID Default);

class TX11Visual {
public:
    // EPlatformError, naming what the screen lacks, when it has no visual that will do.
    TX11Visual(Display* D, int Screen);
    ~TX11Visual();
    TX11Visual(const TX11Visual&) = delete;
    TX11Visual& operator=(const TX11Visual&) = delete;

    const XVisualInfo& Info() const { return FInfo; }
    Colormap Map() const { return FMap; }
    const TX11PixelFormat& Format() const { return *FFormat; }

private:
    void AllocateCube(std::uint32_t Exact);
    void AllocateRamps();
    void StoreRamps();

    Display* FDisplay;
    XVisualInfo FInfo{};
    Colormap FMap = None;
    bool FOwnMap = false;
    std::optional<TX11PixelFormat> FFormat;
};
