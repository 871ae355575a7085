// Presenting small changes straight to an X11 window: a copy of the pixels, no round trip.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <span>

#include "platform/Canvas.h"

class TX11Presenter {
public:
    // Null when the window's visual is not 24-bit true colour, which the frames are painted in.
    static std::unique_ptr<TX11Presenter> For(Display* D, Window W);
    ~TX11Presenter();
    TX11Presenter(const TX11Presenter&) = delete;
    TX11Presenter& operator=(const TX11Presenter&) = delete;

    void Present(const TFrameBuffer& Frame, std::span<const TRect> Rects);

private:
    TX11Presenter(Display* D, Window W, Visual* V, int Depth);
    void DropImage();

    Display* FDisplay;
    Window FWindow;
    Visual* FVisual;
    int FDepth;
    GC FGC = nullptr;
    XImage* FImage = nullptr;  // describes the frame last presented; its pixels are the caller's
    TFrameBuffer FImageFrame;
};
