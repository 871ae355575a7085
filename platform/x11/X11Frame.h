// The pixels a window is painted from, and how they reach the server: memory shared with it where
// it can (a local server with MIT-SHM), so a put sends a rectangle's corners, not its pixels; plain
// memory copied down the connection otherwise.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Canvas.h"

class TX11Frame {
public:
    // TryShared when the server has MIT-SHM; the attach may still fail, and plain memory serves.
    TX11Frame(Display* D, const XVisualInfo& Visual, int Width, int Height, bool TryShared);
    ~TX11Frame();
    TX11Frame(const TX11Frame&) = delete;
    TX11Frame& operator=(const TX11Frame&) = delete;

    int Width() const { return FImage->width; }
    int Height() const { return FImage->height; }
    bool Shared() const { return FShared; }
    // The pixels to paint into; a shared frame first waits until the server has read the last put.
    TFrameBuffer Pixels();
    void Put(Window W, GC Gc, std::span<const TRect> Rects);

private:
    bool AttachShared(const XVisualInfo& Visual, int Width, int Height);

    Display* FDisplay;
    XImage* FImage = nullptr;
    bool FShared = false;
    XShmSegmentInfo FSegment{};
    unsigned long FLastPut = 0;         // the request number of the last shared put
    std::vector<std::uint32_t> FPlain;  // the pixels when not shared
};
