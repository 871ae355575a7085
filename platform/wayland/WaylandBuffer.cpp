// The pixels live in an anonymous memory file the compositor maps too, so a commit sends
// rectangles, never pixels.
#include "platform/wayland/WaylandBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/SysUtils.h"

namespace {

std::string Reason() { return std::strerror(errno); }

}  // namespace

TWaylandBuffer::TWaylandBuffer(wl_shm* Shm, int Width, int Height) : FWidth(Width), FHeight(Height)
{
    // The cast comes first so the product is worked out in size_t, not int: 800 by 600 takes
    // 1,920,000 bytes.
    FBytes = static_cast<std::size_t>(Width) * Height * 4;
    int Fd = memfd_create("letterboard-frame", MFD_CLOEXEC);
    if (Fd < 0) throw EPlatformError("cannot make a frame for the window: " + Reason());
    // Growing the empty file fills it with zeros, so a new frame starts clear.
    if (ftruncate(Fd, static_cast<off_t>(FBytes)) != 0) {
        // Taken before close, which may overwrite errno.
        std::string Why = Reason();
        close(Fd);
        throw EPlatformError("cannot make a frame for the window: " + Why);
    }
    // Shared, so that what is painted here shows in the compositor's mapping.
    void* Memory = mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    if (Memory == MAP_FAILED) {
        std::string Why = Reason();
        close(Fd);
        throw EPlatformError("cannot map a frame for the window: " + Why);
    }
    FPixels = static_cast<std::uint32_t*>(Memory);
    wl_shm_pool* Pool = wl_shm_create_pool(Shm, Fd, static_cast<std::int32_t>(FBytes));
    FBuffer = wl_shm_pool_create_buffer(Pool, 0, Width, Height, Width * 4, WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory alive after this.
    wl_shm_pool_destroy(Pool);
    close(Fd);  // the pool holds its own reference
    static const wl_buffer_listener Listener = {.release = &TWaylandBuffer::Released};
    // The listener keeps this address, so the object must stay put until its buffer is destroyed.
    wl_buffer_add_listener(FBuffer, &Listener, this);
}

TWaylandBuffer::~TWaylandBuffer()
{
    if (FBuffer) wl_buffer_destroy(FBuffer);
    if (FPixels) munmap(FPixels, FBytes);
}

// Runs during event dispatch and undoes Attached: the pixels may change again.
void TWaylandBuffer::Released(void* Data, wl_buffer* /*Buffer*/) { static_cast<TWaylandBuffer*>(Data)->FBusy = false; }
