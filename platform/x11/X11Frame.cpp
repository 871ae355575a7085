#include "platform/x11/X11Frame.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>

#include "platform/SysUtils.h"

namespace {

// An attach fails on a server that cannot reach our memory (another machine, another namespace);
// the error only says to use plain memory, so it is caught rather than reported.
bool AttachFailed = false;
int CatchAttachError(Display*, XErrorEvent*)
{
    AttachFailed = true;
    return 0;
}

}  // namespace

TX11Frame::TX11Frame(Display* D, const XVisualInfo& Visual, int Width, int Height, bool TryShared) : FDisplay(D)
{
    if (TryShared && AttachShared(Visual, Width, Height)) return;
    FPlain.assign(static_cast<std::size_t>(Width) * Height, 0);
    FImage = XCreateImage(D, Visual.visual, static_cast<unsigned>(Visual.depth), ZPixmap, 0,
                          reinterpret_cast<char*>(FPlain.data()), static_cast<unsigned>(Width),
                          static_cast<unsigned>(Height), 32, Width * 4);
    if (!FImage) throw EPlatformError("cannot make an image of the window's size");
    FImage->byte_order = LSBFirst;  // as the pixels lie in memory here; Xlib swaps for a server that differs
}

bool TX11Frame::AttachShared(const XVisualInfo& Visual, int Width, int Height)
{
    FImage = XShmCreateImage(FDisplay, Visual.visual, static_cast<unsigned>(Visual.depth), ZPixmap, nullptr, &FSegment,
                             static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    if (!FImage) return false;
    FSegment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(FImage->bytes_per_line) * Height, IPC_CREAT | 0600);
    if (FSegment.shmid >= 0) {
        FSegment.shmaddr = static_cast<char*>(shmat(FSegment.shmid, nullptr, 0));
        if (reinterpret_cast<std::intptr_t>(FSegment.shmaddr) != -1) {  // shmat's failure is (void*)-1
            FSegment.readOnly = True;
            FImage->data = FSegment.shmaddr;
            AttachFailed = false;
            XErrorHandler Previous = XSetErrorHandler(CatchAttachError);
            XShmAttach(FDisplay, &FSegment);
            XSync(FDisplay, False);
            XSetErrorHandler(Previous);
            // Marked for removal now, it goes once both sides have let go, even if we end abruptly.
            shmctl(FSegment.shmid, IPC_RMID, nullptr);
            if (!AttachFailed) return FShared = true;
            shmdt(FSegment.shmaddr);
        } else {
            shmctl(FSegment.shmid, IPC_RMID, nullptr);
        }
    }
    FImage->data = nullptr;
    XDestroyImage(FImage);
    FImage = nullptr;
    return false;
}

TX11Frame::~TX11Frame()
{
    if (FShared) {
        XShmDetach(FDisplay, &FSegment);
        XSync(FDisplay, False);  // the server lets go before the memory does
        shmdt(FSegment.shmaddr);
    }
    FImage->data = nullptr;  // the pixels are the segment's or the vector's
    XDestroyImage(FImage);
}

TFrameBuffer TX11Frame::Pixels()
{
    // Every event says how far the server has got with our requests; by the time the next one is
    // painted it has nearly always read the last put, and only when not is there a round trip.
    if (FShared && LastKnownRequestProcessed(FDisplay) < FLastPut) XSync(FDisplay, False);
    return {reinterpret_cast<std::uint32_t*>(FImage->data), FImage->width, FImage->height, FImage->bytes_per_line / 4};
}

void TX11Frame::Put(Window W, GC Gc, std::span<const TRect> Rects)
{
    const TRect Whole{0, 0, FImage->width, FImage->height};
    for (const TRect& R : Rects) {
        TRect C = R.Intersection(Whole);
        if (C.IsEmpty()) continue;
        auto Width = static_cast<unsigned>(C.Width()), Height = static_cast<unsigned>(C.Height());
        if (FShared) {
            // No completion event: it would wake the program once more for every put.
            FLastPut = NextRequest(FDisplay);
            XShmPutImage(FDisplay, W, Gc, FImage, C.Left, C.Top, C.Left, C.Top, Width, Height, False);
        } else {
            XPutImage(FDisplay, W, Gc, FImage, C.Left, C.Top, C.Left, C.Top, Width, Height);
        }
    }
    XFlush(FDisplay);
}
