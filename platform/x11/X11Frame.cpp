#include "platform/x11/X11Frame.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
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

TX11Frame::TX11Frame(Display* D, const TX11Visual& Visual, int Width, int Height, int SharedOpcode)
    : FDisplay(D), FFormat(Visual.Format()), FCapacity{Width, Height}, FSharedOpcode(SharedOpcode)
{
    const auto Pixels = static_cast<std::size_t>(Width) * Height;
    if (!FFormat.Identity()) FPainted = std::make_unique_for_overwrite<std::uint32_t[]>(Pixels);
    const XVisualInfo& Info = Visual.Info();
    FImage = XCreateImage(D, Info.visual, static_cast<unsigned>(Info.depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(Width), static_cast<unsigned>(Height), 32, 0);
    if (!FImage) throw EPlatformError("cannot make an image of the window's size");
    if (FSharedOpcode && TryShared(Height)) return;
    FPlain = std::make_unique_for_overwrite<std::uint32_t[]>(
        (static_cast<std::size_t>(FImage->bytes_per_line) * Height + 3) / 4);
    FImage->data = reinterpret_cast<char*>(FPlain.get());
    // As the pixels lie in memory here; Xlib swaps them for a server that differs.
    FImage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

bool TX11Frame::TryShared(int Height)
{
    FSegment.ShmId = shmget(IPC_PRIVATE, static_cast<std::size_t>(FImage->bytes_per_line) * Height, IPC_CREAT | 0600);
    if (FSegment.ShmId < 0) return false;
    FSegment.Address = static_cast<char*>(shmat(FSegment.ShmId, nullptr, 0));
    if (reinterpret_cast<std::intptr_t>(FSegment.Address) == -1) {  // shmat's failure is (void*)-1
        shmctl(FSegment.ShmId, IPC_RMID, nullptr);
        return false;
    }
    AttachFailed = false;
    XErrorHandler Previous = XSetErrorHandler(CatchAttachError);
    AttachShared(FDisplay, FSharedOpcode, FSegment);
    XSync(FDisplay, False);
    XSetErrorHandler(Previous);
    // Marked for removal now, it goes once both sides have let go, even if we end abruptly.
    shmctl(FSegment.ShmId, IPC_RMID, nullptr);
    if (AttachFailed) {
        shmdt(FSegment.Address);
        return false;
    }
    FImage->data = FSegment.Address;
    return FShared = true;
}

TX11Frame::~TX11Frame()
{
    if (FShared) {
        DetachShared(FDisplay, FSharedOpcode, FSegment);
        XSync(FDisplay, False);  // the server lets go before the memory does
        shmdt(FSegment.Address);
    }
    FImage->data = nullptr;  // the pixels are the segment's or the vector's
    XDestroyImage(FImage);
}

void TX11Frame::AwaitLastPut()
{
    // Every event says how far the server has got with our requests; by the time the next one is
    // painted it has nearly always read the last put, and only when not is there a round trip.
    if (FShared && LastKnownRequestProcessed(FDisplay) < FLastPut) XSync(FDisplay, False);
}

TFrameBuffer TX11Frame::Pixels(const TRect& Bounds)
{
    FBounds = Bounds.Intersection({0, 0, FCapacity.X, FCapacity.Y});
    // The server takes a put's rows to be as long as its width padded to the scanline unit, so the
    // image is shaped the same; no wider and no taller than the room, it fits in the memory.
    FImage->width = std::max(1, FBounds.Width());
    FImage->height = std::max(1, FBounds.Height());
    FImage->bytes_per_line = (FImage->width * FImage->bits_per_pixel + FImage->bitmap_pad - 1) / FImage->bitmap_pad *
                             (FImage->bitmap_pad / 8);
    const TPoint Origin{FBounds.Left, FBounds.Top};
    if (FPainted) return {FPainted.get(), FBounds.Width(), FBounds.Height(), FImage->width, Origin};
    AwaitLastPut();
    return {reinterpret_cast<std::uint32_t*>(FImage->data), FBounds.Width(), FBounds.Height(),
            FImage->bytes_per_line / 4, Origin};
}

void TX11Frame::Convert(std::span<const TRect> Rects)
{
    AwaitLastPut();
    for (const TRect& R : Rects)
        if (TRect C = R.Intersection(FBounds); !C.IsEmpty())
            FFormat.Convert(FPainted.get(), FImage->width, *FImage, C.Offset(-FBounds.Left, -FBounds.Top));
}

void TX11Frame::Put(Window W, GC Gc, std::span<const TRect> Rects)
{
    if (FPainted) Convert(Rects);
    for (const TRect& R : Rects) {
        TRect C = R.Intersection(FBounds);
        if (C.IsEmpty()) continue;
        auto Width = static_cast<unsigned>(C.Width()), Height = static_cast<unsigned>(C.Height());
        const int X = C.Left - FBounds.Left, Y = C.Top - FBounds.Top;
        if (FShared) {
            // No completion event: it would wake the program once more for every put.
            FLastPut = NextRequest(FDisplay);
            PutShared(FDisplay, FSharedOpcode, W, Gc, *FImage, FSegment, X, Y, C.Left, C.Top, Width, Height);
        } else {
            XPutImage(FDisplay, W, Gc, FImage, X, Y, C.Left, C.Top, Width, Height);
        }
    }
    // Sent when the program next waits for events, which it does straight after painting.
}
