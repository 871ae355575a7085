// Fills and copies done by the server, from images sent to it once.
#include "platform/x11/X11Drawing.h"

#include <algorithm>

#include "platform/x11/X11Visual.h"

namespace {

// The server keeps at most this many images, of this many pixels in all (4 MiB).
constexpr std::size_t MaxKept = 64;
constexpr long MaxKeptPixels = 1L << 20;

}  // namespace

TX11Drawing::TX11Drawing(Display* D, Window W, const TX11Visual& Visual)
    : FDisplay(D), FWindow(W), FVisual(Visual.Info().visual), FDepth(Visual.Info().depth),
      FUsable(Visual.Format().Identity())
{
    XGCValues Values{};
    // A copy from a pixmap has nothing hidden to report; without this every copy brings an event.
    Values.graphics_exposures = False;
    FGC = XCreateGC(D, W, GCGraphicsExposures, &Values);
    FForeground = 0;
    XSetForeground(D, FGC, FForeground);
}

TX11Drawing::~TX11Drawing()
{
    for (TKept& K : FKept) XFreePixmap(FDisplay, K.Copy);
    XFreeGC(FDisplay, FGC);
}

TX11Drawing::TKept* TX11Drawing::Find(std::uint64_t Stamp)
{
    for (TKept& K : FKept)
        if (K.Stamp == Stamp) return &K;
    return nullptr;
}

void TX11Drawing::Drop(TKept& K)
{
    XFreePixmap(FDisplay, K.Copy);
    FKeptPixels -= K.Pixels;
    K = FKept.back();
    FKept.pop_back();
}

TX11Drawing::TKept* TX11Drawing::Send(const TPixelImage& Image)
{
    const long Pixels = static_cast<long>(Image.Width) * Image.Height;
    while (!FKept.empty() && (FKept.size() >= MaxKept || FKeptPixels + Pixels > MaxKeptPixels))
        Drop(*std::min_element(FKept.begin(), FKept.end(),
                               [](const TKept& A, const TKept& B) { return A.LastUse < B.LastUse; }));
    auto W = static_cast<unsigned>(Image.Width), H = static_cast<unsigned>(Image.Height);
    Pixmap Copy = XCreatePixmap(FDisplay, FWindow, W, H, static_cast<unsigned>(FDepth));
    // Xlib only reads the pixels, and has sent them by the time XPutImage returns.
    XImage* Shape =
        XCreateImage(FDisplay, FVisual, static_cast<unsigned>(FDepth), ZPixmap, 0,
                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(Image.Pixels)), W, H, 32, Image.Width * 4);
    if (!Shape) {
        XFreePixmap(FDisplay, Copy);
        return nullptr;
    }
    Shape->byte_order = LSBFirst;  // as the pixels lie in memory here
    XPutImage(FDisplay, Copy, FGC, Shape, 0, 0, 0, 0, W, H);
    Shape->data = nullptr;
    XDestroyImage(Shape);
    FKeptPixels += Pixels;
    return &FKept.emplace_back(TKept{Image.Stamp, Copy, Pixels, 0});
}

bool TX11Drawing::Draw(const TPaintList& List)
{
    if (!FUsable) return false;
    // Images are sent while that costs no more than painting the area and putting it: at the first
    // paint, the window's fifteen tiles are less than a tenth of it; in a drag, a tile is sent at
    // its first step and copied ever after.
    long Covered = 0, ToSend = 0;
    for (const TPaintOp& Op : List.Ops()) {
        Covered += static_cast<long>(Op.Area.Width()) * Op.Area.Height();
        if (Op.Kind != TPaintOp::Copy || Find(Op.Image.Stamp)) continue;
        const long Pixels = static_cast<long>(Op.Image.Width) * Op.Image.Height;
        if (Pixels > MaxKeptPixels / 4) return false;
        ToSend += Pixels;
    }
    if (ToSend > Covered) return false;
    // Fills of one colour in a row go as one call, and one request.
    XRectangle Fills[16];
    int FillCount = 0;
    auto SendFills = [&] {
        if (FillCount) XFillRectangles(FDisplay, FWindow, FGC, Fills, FillCount);
        FillCount = 0;
    };
    for (const TPaintOp& Op : List.Ops()) {
        const TRect& A = Op.Area;
        auto W = static_cast<unsigned>(A.Width()), H = static_cast<unsigned>(A.Height());
        if (Op.Kind == TPaintOp::Fill) {
            if (Op.Pixel != FForeground || FillCount == std::ssize(Fills)) SendFills();
            if (Op.Pixel != FForeground) XSetForeground(FDisplay, FGC, FForeground = Op.Pixel);
            // The window is at most 32767 pixels each way, and a paint lies within it.
            Fills[FillCount++] = {static_cast<short>(A.Left), static_cast<short>(A.Top), static_cast<unsigned short>(W),
                                  static_cast<unsigned short>(H)};
            continue;
        }
        SendFills();
        TKept* K = Find(Op.Image.Stamp);
        if (!K) K = Send(Op.Image);
        if (!K) return false;  // what was drawn so far is covered by the frame's paint of the same area
        K->LastUse = ++FUses;
        XCopyArea(FDisplay, K->Copy, FWindow, FGC, A.Left - Op.ImageOrigin.X, A.Top - Op.ImageOrigin.Y, W, H, A.Left,
                  A.Top);
    }
    SendFills();
    // Sent when the program next waits for events, which it does straight after painting.
    return true;
}
