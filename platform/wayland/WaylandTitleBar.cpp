// Drawn in the window's own frame, once per frame made: nothing on it changes while the board is used.
#include "platform/wayland/WaylandTitleBar.h"

#include "platform/Rasterizer.h"

namespace {

constexpr std::uint32_t BarPixel = 0xE6E6E6;
constexpr std::uint32_t EdgePixel = 0xA0A0A0;
constexpr std::uint32_t CrossPixel = 0x303030;

}  // namespace

TRect TWaylandTitleBar::CloseButton(int Width) const
{
    int Side = FHeight - 6 * FScale;
    return Bounds(Width - Side - 3 * FScale, 3 * FScale, Side, Side);
}

TWaylandTitleBar::TPart TWaylandTitleBar::PartAt(int Width, int X, int Y) const
{
    if (Y < 0 || Y >= FHeight || X < 0 || X >= Width) return TPart::None;
    return CloseButton(Width).Contains({X, Y}) ? TPart::CloseButton : TPart::Bar;
}

void TWaylandTitleBar::Paint(const TFrameBuffer& Frame) const
{
    TRasterizer Rasterizer(Frame);
    TCanvas Canvas(Rasterizer, {0, 0, Frame.Width, std::min(FHeight, Frame.Height)});
    Canvas.FillRect({0, 0, Frame.Width, FHeight - FScale}, BarPixel);
    Canvas.FillRect({0, FHeight - FScale, Frame.Width, FHeight}, EdgePixel);
    // A cross of two diagonals, as thick as the scale, inset in the button.
    TRect B = CloseButton(Frame.Width);
    int Inset = B.Width() / 4;
    int Length = B.Width() - 2 * Inset;
    for (int I = 0; I < Length; ++I) {
        Canvas.FillRect(Bounds(B.Left + Inset + I, B.Top + Inset + I, FScale, FScale), CrossPixel);
        Canvas.FillRect(Bounds(B.Right - Inset - I - FScale, B.Top + Inset + I, FScale, FScale), CrossPixel);
    }
}
