// The pixels a window is painted from: a DIB section the layer paints into directly, copied to the
// window for what was painted and for whatever the system asks to have repainted.
#pragma once

#include <cstdint>

#include "platform/Canvas.h"
#include "platform/win32/Win32Api.h"

class TWin32Frame {
public:
    // EPlatformError when the system has no memory for a frame of this size.
    TWin32Frame(int Width, int Height);
    ~TWin32Frame();
    TWin32Frame(const TWin32Frame&) = delete;
    TWin32Frame& operator=(const TWin32Frame&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The pixels to paint into, once the system has done with what it was last asked to copy.
    TFrameBuffer Pixels();
    // Copies the part of Area that the frame holds to the same place in Target.
    void CopyTo(HDC Target, const RECT& Area) const;

private:
    int FWidth, FHeight;
    HDC FDc = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    std::uint32_t* FBits = nullptr;
};
