// One frame of pixels shared with the compositor through wl_shm: painted by us, read by it
// between our commit and its release.
#pragma once

#include "platform/wayland/WaylandLibraries.h"

#include <cstdint>

#include "platform/Canvas.h"

class TWaylandBuffer {
public:
    // 0xAARRGGBB pixels, Width by Height, all clear at first; EPlatformError when the memory cannot be had.
    TWaylandBuffer(wl_shm* Shm, int Width, int Height);
    ~TWaylandBuffer();
    TWaylandBuffer(const TWaylandBuffer&) = delete;
    TWaylandBuffer& operator=(const TWaylandBuffer&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TFrameBuffer Pixels() const { return {FPixels, FWidth, FHeight, FWidth}; }
    wl_buffer* Handle() const { return FBuffer; }
    // Between an attach and the compositor's release the pixels must not change.
    bool Busy() const { return FBusy; }
    void Attached() { FBusy = true; }

private:
    static void Released(void* Data, wl_buffer* Buffer);

    int FWidth, FHeight;
    std::uint32_t* FPixels = nullptr;
    std::size_t FBytes = 0;
    wl_buffer* FBuffer = nullptr;
    bool FBusy = false;
};
