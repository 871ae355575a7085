// Drawn in the window's own buffers, once per buffer made: nothing on it changes while the board is used.
#include "platform/wayland/WaylandTitleBar.h"

#include "platform/Rasterizer.h"

namespace {

constexpr std::uint32_t BarPixel = 0xFFE6E6E6;
constexpr std::uint32_t EdgePixel = 0xFFA0A0A0;
constexpr std::uint32_t CrossPixel = 0xFF303030;

TRect Times(const TRect& R, int Scale) { return {R.Left * Scale, R.Top * Scale, R.Right * Scale, R.Bottom * Scale}; }

}  // namespace

TRect TWaylandTitleBar::CloseButton(int Width) const
{
    int Side = FHeight - 6;
    return Bounds(Width - Side - 3, 3, Side, Side);
}

TWaylandTitleBar::TPart TWaylandTitleBar::PartAt(int Width, int X, int Y) const
{
    if (Y < 0 || Y >= FHeight || X < 0 || X >= Width) return TPart::None;
    return CloseButton(Width).Contains({X, Y}) ? TPart::CloseButton : TPart::Bar;
}

void TWaylandTitleBar::Paint(const TFrameBuffer& Frame, int Scale) const
{
    const int Width = Frame.Width / Scale;
    TRasterizer Rasterizer(Frame);
    TCanvas Canvas(Rasterizer, {0, 0, Frame.Width, std::min(FHeight * Scale, Frame.Height)});
    Canvas.FillRect(Times({0, 0, Width, FHeight - 1}, Scale), BarPixel);
    Canvas.FillRect(Times({0, FHeight - 1, Width, FHeight}, Scale), EdgePixel);
    // A cross of two diagonals, one logical pixel thick, inset in the button.
    TRect B = Times(CloseButton(Width), Scale);
    int Inset = B.Width() / 4;
    int Length = B.Width() - 2 * Inset;
    for (int I = 0; I < Length; ++I) {
        Canvas.FillRect(Bounds(B.Left + Inset + I, B.Top + Inset + I, Scale, Scale), CrossPixel);
        Canvas.FillRect(Bounds(B.Right - Inset - I - Scale, B.Top + Inset + I, Scale, Scale), CrossPixel);
    }
}
