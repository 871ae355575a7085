// Automatic scrolling: the reach kept as children move, the bars decided from it, the view moved.
#include "platform/ScrollingWinControl.h"

#include <algorithm>
#include <cstdint>

#include "platform/Graphics.h"

int TScrollingWinControl::ClientWidth() const
{
    return FWindowWidth - (FVertScrollBar.Visible() ? TControlScrollBar::Thickness : 0);
}
int TScrollingWinControl::ClientHeight() const
{
    return FWindowHeight - (FHorzScrollBar.Visible() ? TControlScrollBar::Thickness : 0);
}

void TScrollingWinControl::SetWindowSize(int AWidth, int AHeight)
{
    FWindowWidth = AWidth;
    FWindowHeight = AHeight;
    SetIndexArea({0, 0, FWindowWidth, FWindowHeight});
    UpdateScrollBars();
}

void TScrollingWinControl::InsertControl(TControl* C)
{
    TWinControl::InsertControl(C);
    FReachKnown = false;
    UpdateScrollBars();
}

void TScrollingWinControl::RemoveControl(TControl* C)
{
    TWinControl::RemoveControl(C);
    FReachKnown = false;
    if (!Destroying()) UpdateScrollBars();
}

void TScrollingWinControl::ControlBoundsChanged(TControl* C, const TRect& Old)
{
    TWinControl::ControlBoundsChanged(C, Old);
    // A child that reaches further raises the reach at once; only one that stood at the edge and
    // moved in makes the children be counted again, so a drag step costs the same on any form.
    const long long DX = FScrolled.X, DY = FScrolled.Y;
    const long long OldRight = Old.Right + DX, OldBottom = Old.Bottom + DY;
    const long long Right = static_cast<long long>(C->Left()) + C->Width() + DX;
    const long long Bottom = static_cast<long long>(C->Top()) + C->Height() + DY;
    bool LeftTheEdge =
        (OldRight >= FReachRight && Right < OldRight) || (OldBottom >= FReachBottom && Bottom < OldBottom);
    const long long WasRight = FReachRight, WasBottom = FReachBottom;
    // While no bar shows, a child that ends within the window cannot bring one: what shows stays,
    // and the hidden bars' ranges follow when they are asked for.
    if (!FHorzScrollBar.Visible() && !FVertScrollBar.Visible() &&
        (!C->Visible() || (Right <= FWindowWidth && Bottom <= FWindowHeight))) {
        if (!C->Visible() || LeftTheEdge) {
            FReachKnown = false;
        } else {
            FReachRight = std::max(FReachRight, Right);
            FReachBottom = std::max(FReachBottom, Bottom);
        }
        FBarRangesStale = FBarRangesStale || !FReachKnown || FReachRight != WasRight || FReachBottom != WasBottom;
        return;
    }
    if (!C->Visible() || LeftTheEdge) {
        FReachKnown = false;
    } else {
        FReachRight = std::max(FReachRight, Right);
        FReachBottom = std::max(FReachBottom, Bottom);
        // The bars follow the reach and the window alone: while both stand, so do they.
        if (FReachKnown && FReachRight == WasRight && FReachBottom == WasBottom) return;
    }
    UpdateScrollBars();
}

void TScrollingWinControl::MeasureReach()
{
    FReachRight = FReachBottom = 0;
    for (TControl* C : FControls) {
        if (!C->Visible()) continue;
        FReachRight = std::max<long long>(FReachRight, static_cast<long long>(C->Left()) + C->Width() + FScrolled.X);
        FReachBottom = std::max<long long>(FReachBottom, static_cast<long long>(C->Top()) + C->Height() + FScrolled.Y);
    }
    FReachKnown = true;
}

// Decide one bar, take its room, decide the other, then look at the first again.
void TScrollingWinControl::UpdateScrollBars()
{
    FBarRangesStale = false;
    if (!FReachKnown) MeasureReach();
    const long long Right = FReachRight, Bottom = FReachBottom;
    const int T = TControlScrollBar::Thickness;
    bool Horz = Right > FWindowWidth;
    bool Vert = Bottom > FWindowHeight - (Horz ? T : 0);
    if (Vert && !Horz) {
        Horz = Right > FWindowWidth - T;
        if (Horz) Vert = Bottom > FWindowHeight - T;
    }
    const bool Shown = Horz != FHorzScrollBar.Visible() || Vert != FVertScrollBar.Visible();
    const int Width = FWindowWidth - (Vert ? T : 0), Height = FWindowHeight - (Horz ? T : 0);
    const TRect OldHorz = FHorzScrollBar.BarRect(), OldVert = FVertScrollBar.BarRect();
    // A range that shrank below the view scrolls the view back.
    const bool HorzChanged = FHorzScrollBar.SetState(
        {Horz, static_cast<int>(std::min<long long>(Right, INT32_MAX)), Width, FHorzScrollBar.Position(),
         Horz ? TRect{0, FWindowHeight - T, Width, FWindowHeight} : TRect{}});
    const bool VertChanged = FVertScrollBar.SetState(
        {Vert, static_cast<int>(std::min<long long>(Bottom, INT32_MAX)), Height, FVertScrollBar.Position(),
         Vert ? TRect{FWindowWidth - T, 0, FWindowWidth, Height} : TRect{}});
    if (FollowScrollBars() || Shown) {
        InvalidateRect({0, 0, FWindowWidth, FWindowHeight});
        return;
    }
    if (HorzChanged) InvalidateRect(OldHorz.Union(FHorzScrollBar.BarRect()));
    if (VertChanged) InvalidateRect(OldVert.Union(FVertScrollBar.BarRect()));
}

bool TScrollingWinControl::FollowScrollBars()
{
    const TPoint Now{FHorzScrollBar.Position(), FVertScrollBar.Position()};
    if (Now == FScrolled) return false;
    ScrollControls(Now.X - FScrolled.X, Now.Y - FScrolled.Y);
    FScrolled = Now;
    ChildrenScrolled();
    return true;
}

void TScrollingWinControl::SetScrollPosition(TScrollBarKind Kind, int Position)
{
    TControlScrollBar& Bar = Kind == sbHorizontal ? FHorzScrollBar : FVertScrollBar;
    TScrollBarState State = Bar.State();
    State.Position = Position;
    if (Bar.SetState(State) && FollowScrollBars()) InvalidateRect({0, 0, FWindowWidth, FWindowHeight});
}

TControlScrollBar* TScrollingWinControl::BarAt(TPoint P)
{
    for (TControlScrollBar* Bar : {&FHorzScrollBar, &FVertScrollBar})
        if (Bar->Visible() && Bar->BarRect().Contains(P)) return Bar;
    return nullptr;
}

void TScrollingWinControl::PaintScrollBars(TCanvas& Canvas) const
{
    FHorzScrollBar.Paint(Canvas);
    FVertScrollBar.Paint(Canvas);
    if (FHorzScrollBar.Visible() && FVertScrollBar.Visible())
        Canvas.FillRect({ClientWidth(), ClientHeight(), FWindowWidth, FWindowHeight}, ColorToPixel(clBtnFace));
}

void TScrollingWinControl::ScrollByWheel(const TMouseMessage& M)
{
    bool Horizontal = M.Horizontal || M.Shift.Contains(ssShift) || !FVertScrollBar.Visible();
    TControlScrollBar& Bar = Horizontal ? FHorzScrollBar : FVertScrollBar;
    // A wheel turned away goes up or left; a sideways one tilted right goes right.
    int Notches = M.Horizontal ? -M.WheelDelta : M.WheelDelta;
    SetScrollPosition(Bar.Kind(), Bar.Position() - Notches * 3 * Bar.Increment());
}

bool TScrollingWinControl::TrackScrollBar(const TMouseMessage& M)
{
    if (!FTrackingBar) return false;
    TControlScrollBar& Bar = *FTrackingBar;
    if (M.Action == maMove) SetScrollPosition(Bar.Kind(), Bar.MouseMove(M));
    if ((M.Action == maUp && M.Button == mbLeft) || !M.Shift.Contains(ssLeft)) {
        Bar.MouseUp();
        FTrackingBar = nullptr;
    }
    return true;
}

bool TScrollingWinControl::PressScrollBar(const TMouseMessage& M)
{
    TControlScrollBar* Bar = BarAt({M.X, M.Y});
    if (!Bar) return false;
    FTrackingBar = Bar;
    SetScrollPosition(Bar->Kind(), Bar->MouseDown(M));
    return true;
}
