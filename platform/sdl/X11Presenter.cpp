// SDL's window surface waits for the server after every update; a plain image put needs no
// reply, and for the few thousand pixels a drag step changes, copying them is the cheaper way.
#include "platform/sdl/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::unique_ptr<TX11Presenter> TX11Presenter::For(void* Display, unsigned long Window)
{
    auto* D = static_cast<::Display*>(Display);
    XWindowAttributes Attributes;
    if (!XGetWindowAttributes(D, Window, &Attributes)) return nullptr;
    Visual* V = Attributes.visual;
    if (Attributes.depth != 24 || V->red_mask != 0xFF0000 || V->green_mask != 0xFF00 || V->blue_mask != 0xFF)
        return nullptr;
    return std::unique_ptr<TX11Presenter>(new TX11Presenter(Display, Window, V, Attributes.depth));
}

TX11Presenter::TX11Presenter(void* Display, unsigned long Window, void* Visual, int Depth)
    : FDisplay(Display), FWindow(Window), FVisual(Visual), FDepth(Depth)
{
    FGC = XCreateGC(static_cast<::Display*>(FDisplay), FWindow, 0, nullptr);
}

TX11Presenter::~TX11Presenter()
{
    DropImage();
    if (FGC) XFreeGC(static_cast<::Display*>(FDisplay), static_cast<GC>(FGC));
}

void TX11Presenter::DropImage()
{
    if (auto* Image = static_cast<XImage*>(FImage)) {
        Image->data = nullptr;  // the pixels are not ours to free
        XDestroyImage(Image);
    }
    FImage = nullptr;
}

void TX11Presenter::Present(const TFrameBuffer& Frame, std::span<const TRect> Rects)
{
    if (!FImage || Frame.Pixels != FImageFrame.Pixels || Frame.Width != FImageFrame.Width ||
        Frame.Height != FImageFrame.Height || Frame.Stride != FImageFrame.Stride) {
        DropImage();
        XImage* Image =
            XCreateImage(static_cast<::Display*>(FDisplay), static_cast<Visual*>(FVisual), FDepth, ZPixmap, 0,
                         reinterpret_cast<char*>(Frame.Pixels), Frame.Width, Frame.Height, 32, Frame.Stride * 4);
        if (!Image) return;
        Image->byte_order = LSBFirst;  // as the pixels lie in memory here; Xlib swaps for a server that differs
        FImage = Image;
        FImageFrame = Frame;
    }
    auto* D = static_cast<::Display*>(FDisplay);
    const TRect Whole{0, 0, Frame.Width, Frame.Height};
    for (const TRect& R : Rects) {
        TRect C = R.Intersection(Whole);
        if (C.IsEmpty()) continue;
        XPutImage(D, FWindow, static_cast<GC>(FGC), static_cast<XImage*>(FImage), C.Left, C.Top, C.Left, C.Top,
                  static_cast<unsigned>(C.Width()), static_cast<unsigned>(C.Height()));
    }
    XFlush(D);
}
