// SDL's window surface waits for the server after every update; a plain image put needs no
// reply, and for the few thousand pixels a drag step changes, copying them is the cheaper way.
#include "platform/sdl/X11Presenter.h"

#include <X11/Xutil.h>

std::unique_ptr<TX11Presenter> TX11Presenter::For(Display* D, Window W)
{
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(D, W, &Attributes)) return nullptr;
    Visual* V = Attributes.visual;
    if (Attributes.depth != 24 || V->red_mask != 0xFF0000 || V->green_mask != 0xFF00 || V->blue_mask != 0xFF)
        return nullptr;
    return std::unique_ptr<TX11Presenter>(new TX11Presenter(D, W, V, Attributes.depth));
}

TX11Presenter::TX11Presenter(Display* D, Window W, Visual* V, int Depth)
    : FDisplay(D), FWindow(W), FVisual(V), FDepth(Depth)
{
    FGC = XCreateGC(FDisplay, FWindow, 0, nullptr);
}

TX11Presenter::~TX11Presenter()
{
    DropImage();
    if (FGC) XFreeGC(FDisplay, FGC);
}

void TX11Presenter::DropImage()
{
    if (FImage) {
        FImage->data = nullptr;  // the pixels are not ours to free
        XDestroyImage(FImage);
    }
    FImage = nullptr;
}

void TX11Presenter::Present(const TFrameBuffer& Frame, std::span<const TRect> Rects)
{
    if (!FImage || Frame.Pixels != FImageFrame.Pixels || Frame.Width != FImageFrame.Width ||
        Frame.Height != FImageFrame.Height || Frame.Stride != FImageFrame.Stride) {
        DropImage();
        FImage = XCreateImage(FDisplay, FVisual, FDepth, ZPixmap, 0, reinterpret_cast<char*>(Frame.Pixels), Frame.Width,
                              Frame.Height, 32, Frame.Stride * 4);
        if (!FImage) return;
        FImage->byte_order = LSBFirst;  // as the pixels lie in memory here; Xlib swaps for a server that differs
        FImageFrame = Frame;
    }
    const TRect Whole{0, 0, Frame.Width, Frame.Height};
    for (const TRect& R : Rects) {
        TRect C = R.Intersection(Whole);
        if (C.IsEmpty()) continue;
        XPutImage(FDisplay, FWindow, FGC, FImage, C.Left, C.Top, C.Left, C.Top, static_cast<unsigned>(C.Width()),
                  static_cast<unsigned>(C.Height()));
    }
    XFlush(FDisplay);
}
