// A top-level X11 window painted from a frame of our own, put to the server region by region.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>

#include "platform/Host.h"
#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11Drawing.h"
#include "platform/x11/X11Frame.h"
#include "platform/x11/X11FrameExtents.h"
#include "platform/x11/X11Visual.h"

class TX11Host;

class TX11Window : public TWindow {
public:
    TX11Window(TX11Host& Host, Display* D, const TX11Visual& Visual, const TX11Atoms& Atoms,
               const TWindowParams& Params);
    ~TX11Window() override;
    TX11Window(const TX11Window&) = delete;
    TX11Window& operator=(const TX11Window&) = delete;

    void Show() override;
    TFrameBuffer Frame(const TRect& Bounds) override;
    void Present(std::span<const TRect> Rects) override;
    bool DrawsPaintLists() const override { return FDrawing && FDrawing->Usable(); }
    bool Draw(const TPaintList& List) override;
    void SetCaption(const std::string& Utf8Caption) override;
    TPoint ClientSize() override { return FClient; }
    TPoint ClientOnScreen() const override;

    Window Handle() const { return FWindow; }
    // The server's word on the client size; false when it is what we had.
    bool SizeChanged(int Width, int Height);
    // Once the window manager says how thick its frame is, the client is resized so that the outer
    // size is what was asked for; a window fitted before it was shown is left as it is.
    void FitFrame();
    // The server has drawn the window for the first time: from now on what is put shows.
    void Exposed() { FExposed = true; }
    bool FrameShared() const { return FFrame && FFrame->Shared(); }

private:
    // Resizes the client so that with the frame it is the outer size; the client size it asked for.
    std::optional<TPoint> Fit(const TFrameExtents& Extents);

    TX11Host& FHost;
    Display* FDisplay;
    const TX11Atoms& FAtoms;
    const TX11Visual& FVisual;
    Window FWindow = None;
    GC FGC = nullptr;
    TRect FOuter;
    TPoint FClient;
    bool FFrameFitted = false;
    bool FExposed = false;
    std::unique_ptr<TX11Frame> FFrame;  // FClient.X by FClient.Y, made on the first paint
    std::unique_ptr<TX11Drawing> FDrawing;
};
