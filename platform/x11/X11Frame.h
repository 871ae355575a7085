// The pixels a window is painted from, and how they reach the server: memory shared with it where
// it can (a local server with MIT-SHM), so a put sends a rectangle's corners, not its pixels; plain
// memory copied down the connection otherwise. Each paint lays out only the rectangle it paints,
// from the start of the memory, so the program touches the pages of what it paints and no more:
// a drag uses the first few, whatever the window's size. On a visual whose pixels are not the
// layer's 0x00RRGGBB words the layer paints into a buffer of its own, and only the rectangles put
// are converted, into the image the server reads.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Canvas.h"
#include "platform/x11/X11SharedMemory.h"
#include "platform/x11/X11Visual.h"

class TX11Frame {
public:
    // Room for a paint of up to Width by Height. SharedOpcode is MIT-SHM's where the server has it
    // and frames may be shared, else 0; the attach may still fail, and plain memory serves.
    TX11Frame(Display* D, const TX11Visual& Visual, int Width, int Height, int SharedOpcode);
    ~TX11Frame();
    TX11Frame(const TX11Frame&) = delete;
    TX11Frame& operator=(const TX11Frame&) = delete;

    int Width() const { return FCapacity.X; }
    int Height() const { return FCapacity.Y; }
    bool Shared() const { return FShared; }
    // The pixels to paint Bounds (window coordinates, within the room) into; a shared frame first
    // waits until the server has read the last put.
    TFrameBuffer Pixels(const TRect& Bounds);
    // Puts these rectangles of the last paint, each clipped to its bounds, at their places in W.
    void Put(Window W, GC Gc, std::span<const TRect> Rects);

private:
    // The image's pixels in a segment the server has attached, for a frame of Height rows.
    bool TryShared(int Height);
    // Until the server has read the last shared put, the image must not be written.
    void AwaitLastPut();
    // The layer's pixels in these rectangles written into the image in the visual's format.
    [[gnu::noinline]] void Convert(std::span<const TRect> Rects);

    Display* FDisplay;
    const TX11PixelFormat& FFormat;
    TPoint FCapacity;
    XImage* FImage = nullptr;  // shaped as the last paint's bounds
    TRect FBounds;             // the last paint's, in window coordinates
    bool FShared = false;
    int FSharedOpcode;
    TX11SharedSegment FSegment;
    unsigned long FLastPut = 0;  // the request number of the last shared put
    // Left as allocated: a page is touched only when a paint first reaches it.
    std::unique_ptr<std::uint32_t[]> FPlain;    // the image's pixels when not shared
    std::unique_ptr<std::uint32_t[]> FPainted;  // the layer's pixels when the image's are not the same
};
