// Drawn in the window's own buffers: again only when a button's look or the caption changes.
#include "platform/wayland/WaylandTitleBar.h"

#include <algorithm>

#include "platform/FontEngine.h"
#include "platform/Rasterizer.h"
#include "platform/wayland/WaylandText.h"

namespace {

// Keeps the look of a title bar and paints it on request. The setters store a new value and tell
// whether it differs from the old, so a caller can skip needless repaints; Paint reads that state
// and changes none of it. Hit testing and painting both take the buttons' places from ButtonRect,
// so a press lands on what is drawn. Layout is worked out in logical pixels and multiplied by the
// scale as it is drawn.
constexpr std::uint32_t Opaque = 0xFF000000;
constexpr std::uint32_t BarPixel = Opaque | 0xE6E6E6;
constexpr std::uint32_t EdgePixel = Opaque | 0xA0A0A0;
constexpr std::uint32_t HoverPixel = Opaque | 0xCDCDCD;
constexpr std::uint32_t PressedPixel = Opaque | 0xB0B0B0;
constexpr std::uint32_t InkPixel = Opaque | 0x202020;
// The header's MinWidth repeats the button width and gap as plain numbers, so a change here needs
// one there.
constexpr int ButtonWidth = 24, ButtonGap = 3, CaptionLeft = 8;

TRect Times(const TRect& R, int Scale) { return {R.Left * Scale, R.Top * Scale, R.Right * Scale, R.Bottom * Scale}; }

}  // namespace

TWaylandTitleBar::TWaylandTitleBar(const TFont& Font, const std::string& Caption) : FCaption(AnsiOf(Caption))
{
    FFont.Assign(Font);
}

TRect TWaylandTitleBar::ButtonRect(int Width, TPart Part) const
{
    // Places count from the right edge: in a bar 300 wide, Close starts at 300 - 3 - 24 = 273,
    // Maximise at 249 and Minimise at 225.
    int FromRight = Part == TPart::Close ? 1 : Part == TPart::Maximise ? 2 : 3;
    return Bounds(Width - ButtonGap - FromRight * ButtonWidth, 0, ButtonWidth, Height - 1);
}

TWaylandTitleBar::TPart TWaylandTitleBar::PartAt(int Width, TPoint P) const
{
    if (P.Y < 0 || P.Y >= Height || P.X < 0 || P.X >= Width) return TPart::None;
    for (TPart Part : {TPart::Close, TPart::Maximise, TPart::Minimise})
        if (ButtonRect(Width, Part).Contains(P)) return Part;
    // What no button covers counts as caption, the gap right of Close included.
    return TPart::Caption;
}

bool TWaylandTitleBar::SetCaption(const std::string& Caption)
{
    std::string Ansi = AnsiOf(Caption);
    // Compared after conversion: captions that differ only in characters the code page lacks look
    // the same and need no repaint.
    if (Ansi == FCaption) return false;
    FCaption = std::move(Ansi);
    return true;
}

bool TWaylandTitleBar::SetHover(TPart Part)
{
    // The caption has no lit look, so moving between it and no part at all is no change.
    if (Part == TPart::Caption) Part = TPart::None;
    if (Part == FHover) return false;
    FHover = Part;
    return true;
}

bool TWaylandTitleBar::SetPressed(TPart Part)
{
    if (Part == FPressed) return false;
    FPressed = Part;
    return true;
}

bool TWaylandTitleBar::SetMaximised(bool Value)
{
    if (Value == FMaximised) return false;
    FMaximised = Value;
    return true;
}

void TWaylandTitleBar::Paint(const TFrameBuffer& Frame, TPoint Origin, int Width, int Scale) const
{
    const int S = Scale;
    TRasterizer Rasterizer(Frame);
    TCanvas Canvas(Rasterizer, Bounds(Origin.X, Origin.Y, Width * S, Height * S), Origin);
    auto Fill = [&](const TRect& R, std::uint32_t Pixel) { Canvas.FillRect(Times(R, S), Pixel); };
    Fill({0, 0, Width, Height - 1}, BarPixel);
    Fill({0, Height - 1, Width, Height}, EdgePixel);

    // The caption, in the form's font at the scale, up to the buttons.
    const int CaptionRight = ButtonRect(Width, TPart::Minimise).Left - 4;
    // At the minimum width of 99, Minimise starts at 24, so the caption runs from 8 to 20; a bar
    // narrower still may leave it no room.
    if (!FCaption.empty() && CaptionRight > CaptionLeft) {
        const TGlyphMask& Mask = TFontEngine::Instance().ScaledMask(FFont, FCaption, S);
        TCanvas Text = Canvas.Sub({}, {0, 0, CaptionRight * S, (Height - 1) * S});
        Text.DrawMask(Mask, CaptionLeft * S, ((Height - 1) * S - Mask.Height) / 2, InkPixel);
    }

    for (TPart Part : {TPart::Minimise, TPart::Maximise, TPart::Close}) {
        const TRect B = ButtonRect(Width, Part);
        // Pressed while the pointer is on it; lit while the pointer is on it, or it is held elsewhere.
        const std::uint32_t Back = Part == FPressed && Part == FHover   ? PressedPixel
                                   : Part == FHover || Part == FPressed ? HoverPixel
                                                                        : BarPixel;
        Fill(B, Back);
        // Each sign in a square of 10 logical pixels at the button's middle, its strokes one thick.
        const int L = B.Left + (B.Width() - 10) / 2, T = B.Top + (B.Height() - 10) / 2;
        auto Outline = [&](const TRect& R) {
            Fill({R.Left, R.Top, R.Right, R.Top + 1}, InkPixel);
            Fill({R.Left, R.Bottom - 1, R.Right, R.Bottom}, InkPixel);
            Fill({R.Left, R.Top, R.Left + 1, R.Bottom}, InkPixel);
            Fill({R.Right - 1, R.Top, R.Right, R.Bottom}, InkPixel);
        };
        switch (Part) {
            case TPart::Minimise: Fill({L, T + 9, L + 10, T + 10}, InkPixel); break;
            case TPart::Maximise:
                if (FMaximised) {
                    // Restore: a window in front of another.
                    Outline({L + 2, T, L + 10, T + 8});
                    // The front window's square is cleared to the button's own colour first, or
                    // the back window's lines would show through it.
                    Fill({L, T + 2, L + 8, T + 10}, Back);
                    Outline({L, T + 2, L + 8, T + 10});
                } else {
                    Outline({L, T, L + 10, T + 10});
                }
                break;
            case TPart::Close:
                // The diagonals advance by buffer pixels, not logical ones, to stay smooth when
                // scaled: at scale 2, each is 20 steps of a 2 by 2 square.
                for (int I = 0; I < 10 * S; ++I) {
                    Canvas.FillRect(Bounds(L * S + I, T * S + I, S, S), InkPixel);
                    Canvas.FillRect(Bounds(L * S + 10 * S - S - I, T * S + I, S, S), InkPixel);
                }
                break;
            default: break;
        }
    }
    // Blending leaves the alpha channel clear: the bar is opaque throughout.
    for (int Y = Origin.Y; Y < std::min(Frame.Height, Origin.Y + Height * S); ++Y) {
        // The stride counts pixels, not bytes, as the pointer does.
        std::uint32_t* Row = Frame.Pixels + static_cast<std::ptrdiff_t>(Y) * Frame.Stride;
        for (int X = std::max(0, Origin.X); X < std::min(Frame.Width, Origin.X + Width * S); ++X) Row[X] |= Opaque;
    }
}
