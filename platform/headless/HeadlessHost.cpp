// Frames in memory and events from a queue, so the whole layer runs without a display.
#include "platform/headless/HeadlessHost.h"

#include "platform/Rasterizer.h"

// Keeps a window's frame in a plain pixel array and hands out queued events oldest first. Painting
// reaches the array through the buffer from Frame or a list replayed by Draw; Present only records
// its rectangles. Resize may move the array, so fetch Frame again afterwards.
THeadlessWindow::THeadlessWindow(const TWindowParams& Params)
    : FOuter(Params.Outer), FCaption(Params.Caption), FIcons(Params.Icons.begin(), Params.Icons.end()),
      FWidth(Params.Outer.Width()), FHeight(Params.Outer.Height()),
      FPixels(static_cast<std::size_t>(FWidth) * FHeight, 0)
{
}

TFrameBuffer THeadlessWindow::Frame(const TRect& /*Bounds*/)
{
    return {FPixels.data(), FWidth * FScale, FHeight * FScale, FWidth * FScale, {}, FScale};
}

void THeadlessWindow::Present(std::span<const TRect> Rects)
{
    FLastPresented.assign(Rects.begin(), Rects.end());
    ++FPresentCount;
}

bool THeadlessWindow::Draw(const TPaintList& List)
{
    // Takes no account of FScale: DrawsPaintLists offers lists only at scale 1.
    TRasterizer({FPixels.data(), FWidth, FHeight, FWidth}).Replay(List);
    ++FDrawCount;
    return true;
}

void THeadlessWindow::Resize(int Width, int Height)
{
    FWidth = Width;
    FHeight = Height;
    // At scale 2, a 100 by 50 window gets 200 * 100 = 20000 zeroed pixels.
    FPixels.assign(static_cast<std::size_t>(Width) * FScale * Height * FScale, 0);
}

void THeadlessWindow::SetScale(int Value)
{
    FScale = Value;
    Resize(FWidth, FHeight);
}

std::unique_ptr<TWindow> THeadlessHost::CreateWindow(const TWindowParams& Params)
{
    auto Window = std::make_unique<THeadlessWindow>(Params);
    // The caller owns the window; this bare pointer follows the latest one created.
    FWindow = Window.get();
    return Window;
}

bool THeadlessHost::PollEvent(THostEvent& Event)
{
    if (FQueue.empty()) return false;
    Event = FQueue.front();
    FQueue.pop_front();
    // Done before returning, so the caller already finds the new ClientSize and a blank frame.
    if (Event.Kind == THostEventKind::Resized && Event.Window == FWindow)
        FWindow->Resize(Event.Area.Width(), Event.Area.Height());
    return true;
}

std::unique_ptr<THost> CreateDefaultHost() { return std::make_unique<THeadlessHost>(); }
