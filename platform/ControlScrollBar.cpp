// Scroll bars drawn in the classic raised style: two arrow buttons, a track and a proportional thumb.
#include "platform/ControlScrollBar.h"

#include <algorithm>

#include "platform/Graphics.h"

namespace {

// Lays out, paints and tracks a scroll bar, all from one TScrollBarState. The track, thumb length
// and thumb offset are worked out anew from that state on each call, and PartRect turns them into
// rectangles for both painting and hit testing, so the two agree. MouseDown and MouseMove only
// return the position asked for; the caller has to hand it back through SetState, which clamps it,
// before the bar shows it. Between press and release, FTracking remembers which part was pressed.
constexpr int MinThumb = 8;

// The dark lines are drawn after the highlights, so they own the corners where the two meet; the
// softer shadow runs one pixel further in.
void Raised(TCanvas& C, const TRect& R)
{
    C.FillRect(R, ColorToPixel(clBtnFace));
    C.HLine(R.Left, R.Right, R.Top, ColorToPixel(clBtnHighlight));
    C.VLine(R.Left, R.Top, R.Bottom, ColorToPixel(clBtnHighlight));
    C.HLine(R.Left, R.Right, R.Bottom - 1, ColorToPixel(cl3DDkShadow));
    C.VLine(R.Right - 1, R.Top, R.Bottom, ColorToPixel(cl3DDkShadow));
    C.HLine(R.Left + 1, R.Right - 1, R.Bottom - 2, ColorToPixel(clBtnShadow));
    C.VLine(R.Right - 2, R.Top + 1, R.Bottom - 1, ColorToPixel(clBtnShadow));
}

// A small solid triangle pointing away from the track's centre.
void Arrow(TCanvas& C, const TRect& R, TScrollBarKind Kind, bool Forward)
{
    const std::uint32_t Ink = ColorToPixel(clWindowText);
    int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
    // The lines shrink from 7 pixels to 5, 3 and 1 as Step moves away from the centre, downwards
    // or rightwards when Forward.
    for (int I = 0; I < 4; ++I) {
        int Step = Forward ? I - 2 : 1 - I;  // the tip is one line of one pixel
        int Half = 3 - I;
        if (Kind == sbVertical)
            C.HLine(CX - Half, CX + Half + 1, CY + Step, Ink);
        else
            C.VLine(CX + Step, CY - Half, CY + Half + 1, Ink);
    }
}

}  // namespace

bool TControlScrollBar::SetState(TScrollBarState State)
{
    const int Max = State.Range > State.Page ? State.Range - State.Page : 0;
    State.Position = State.Visible ? std::clamp(State.Position, 0, Max) : 0;
    // Compared after clamping: with a range of 500 and a page of 200, asking for 350 while at 300
    // changes nothing and returns false.
    if (State == FState) return false;
    FState = State;
    return true;
}

int TControlScrollBar::TrackLength() const
{
    int Length = FKind == sbHorizontal ? FState.Bar.Width() : FState.Bar.Height();
    return std::max(0, Length - 2 * Thickness);
}

int TControlScrollBar::ThumbLength() const
{
    if (FState.Range <= 0) return TrackLength();
    long long L = static_cast<long long>(TrackLength()) * FState.Page / FState.Range;
    // The lower bound shrinks with a track shorter than MinThumb, so it never exceeds the upper
    // one, as std::clamp requires. On a track of 200, a page of 200 in a range of 1000 gives 40;
    // in a range of 10000 it gives 4, raised to 8.
    return static_cast<int>(std::clamp<long long>(L, std::min(MinThumb, TrackLength()), TrackLength()));
}

int TControlScrollBar::ThumbStart() const
{
    int Free = TrackLength() - ThumbLength();
    if (MaxPosition() <= 0 || Free <= 0) return 0;
    // Maps 0..MaxPosition() onto the free track, reaching its end exactly at the last position:
    // 160 free pixels and position 400 of 800 give 80.
    return static_cast<int>(static_cast<long long>(Free) * FState.Position / MaxPosition());
}

// The parts lie end to end, each starting where the one before stops. A track of 200 with a thumb
// of 40 at 80 gives 0..17, 17..97, 97..137, 137..217 and 217..234.
TRect TControlScrollBar::PartRect(TPart Part) const
{
    int From = 0, To = 0;
    int Track = TrackLength();
    switch (Part) {
        case spNone: return {};
        case spLineUp: From = 0, To = Thickness; break;
        case spPageUp: From = Thickness, To = Thickness + ThumbStart(); break;
        case spThumb: From = Thickness + ThumbStart(), To = From + ThumbLength(); break;
        case spPageDown: From = Thickness + ThumbStart() + ThumbLength(), To = Thickness + Track; break;
        case spLineDown: From = Thickness + Track, To = 2 * Thickness + Track; break;
    }
    const TRect& B = FState.Bar;
    if (FKind == sbHorizontal) return {B.Left + From, B.Top, B.Left + To, B.Bottom};
    return {B.Left, B.Top + From, B.Right, B.Top + To};
}

TControlScrollBar::TPart TControlScrollBar::PartAt(TPoint P) const
{
    if (!FState.Visible || !FState.Bar.Contains(P)) return spNone;
    for (TPart Part : {spLineUp, spThumb, spLineDown, spPageUp, spPageDown})
        if (PartRect(Part).Contains(P)) return Part;
    return spNone;
}

void TControlScrollBar::Paint(TCanvas& Canvas) const
{
    if (!FState.Visible) return;
    Canvas.FillRect(FState.Bar, ColorToPixel(clScrollBar));
    TRect Up = PartRect(spLineUp), Down = PartRect(spLineDown);
    Raised(Canvas, Up);
    Raised(Canvas, Down);
    Arrow(Canvas, Up, FKind, false);
    Arrow(Canvas, Down, FKind, true);
    if (TrackLength() > 0 && MaxPosition() > 0) Raised(Canvas, PartRect(spThumb));
}

int TControlScrollBar::MouseDown(const TMouseMessage& M)
{
    TPoint P{M.X, M.Y};
    FTracking = PartAt(P);
    const int Position = FState.Position;
    // A page step leaves one increment of the old view in sight, 192 for a page of 200, and is
    // never smaller than an arrow step.
    int Page = std::max(FIncrement, FState.Page - FIncrement);
    switch (FTracking) {
        case spLineUp: return Position - FIncrement;
        case spLineDown: return Position + FIncrement;
        case spPageUp: return Position - Page;
        case spPageDown: return Position + Page;
        case spThumb:
            // The drag is measured from the press and not from the last move, so rounding does not
            // add up.
            FTrackGrab = Along(P);
            FTrackStartPosition = Position;
            return Position;
        case spNone: return Position;
    }
    return Position;
}

int TControlScrollBar::MouseMove(const TMouseMessage& M)
{
    // Arrows and page areas act once, on the press; moving the mouse afterwards asks for nothing
    // new.
    if (FTracking != spThumb) return FState.Position;
    int Free = TrackLength() - ThumbLength();
    if (Free <= 0) return FState.Position;
    long long Moved = Along({M.X, M.Y}) - FTrackGrab;
    // The inverse of ThumbStart: with 160 free pixels and a MaxPosition of 800, dragging by 16
    // pixels scrolls by 80. The result may lie outside the range until SetState clamps it.
    return static_cast<int>(FTrackStartPosition + Moved * MaxPosition() / Free);
}
