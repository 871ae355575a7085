// Controls and the containers that paint them and find them under the mouse.
#include "platform/Controls.h"

#include <algorithm>

#include "platform/SysUtils.h"

// Keeps a tree of rectangles in which each container finds, paints and repaints its children.
// FControls and FShown run in parallel, with a child's FSlot as the index into both, and from
// IndexedFrom children on the grid in FIndex is kept as well. Changes travel up: a child that
// moves, shows or hides calls ControlBoundsChanged, which refreshes those lookups and then asks
// InvalidateRect for a repaint. Painting and fonts travel down, through PaintControls and
// ParentFontChanged. Lookups read the stored rectangles and not the children, so code that changes
// a child's position must refresh them too.
TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    FFont.OnChange = TMethod<TFont::TChange>::Of<&TControl::FontChangeHandler>(this);
}

TControl::~TControl()
{
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == FParent) return;
    // The old parent lets go while FParent still points to it, since RemoveControl invalidates the
    // vacated place through that pointer.
    if (FParent) FParent->RemoveControl(this);
    FParent = Value;
    if (FParent) {
        FParent->InsertControl(this);
        SetBounds(FLeft, FTop, FWidth, FHeight);  // within the new parent's limits
        if (FParentColor) FColor = FParent->Color();
        if (FParentFont) ParentFontChanged();
        Invalidate();
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Limits in the parent's unscrolled coordinates, so that scrolling there and back is exact.
    TPoint Scrolled = FParent ? FParent->ScrollOffset() : TPoint{};
    // Left + Scrolled.X is the unscrolled position, so with a scroll offset of 100 Left may run
    // from -PositionLimit - 100 to PositionLimit - 100.
    ALeft = std::clamp(ALeft, -PositionLimit - Scrolled.X, PositionLimit - Scrolled.X);
    ATop = std::clamp(ATop, -PositionLimit - Scrolled.Y, PositionLimit - Scrolled.Y);
    AWidth = std::clamp(AWidth, 0, PositionLimit);
    AHeight = std::clamp(AHeight, 0, PositionLimit);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    // Taken before the fields change: the parent needs the vacated place to repaint it.
    TRect Old = BoundsRect();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FParent) FParent->ControlBoundsChanged(this, Old);
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    // Invalidate would do nothing for a control just hidden, so the parent is told directly; the
    // place has not changed and also serves as the old one.
    if (FParent) FParent->ControlBoundsChanged(this, BoundsRect());
}

void TControl::SetColor(TColor Value)
{
    if (!IsColorShown(Value)) throw EInvalidColor(ColorNotShown(Value));
    // Cleared even when the colour stays the same: setting a colour explicitly stops the control
    // from taking its parent's. A refused colour has thrown by now and changed nothing.
    FParentColor = false;
    if (Value == FColor) return;
    FColor = Value;
    Invalidate();
}

void TControl::Invalidate()
{
    if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }

void TControl::Paint(TCanvas&) {}

void TControl::ChangeResolution(int PixelsPerInch)
{
    int Was = FFont.PixelsPerInch();
    // A font shared with a parent is left alone here and follows the parent's; a control without a
    // parent scales its own, whatever FParentFont says.
    if (PixelsPerInch <= 0 || PixelsPerInch == Was || (FParentFont && FParent)) return;
    // Scales by new over old resolution to keep the size in points: -12 at 96 becomes -18 at 144.
    int Height = MulDiv(FFont.Height(), PixelsPerInch, Was);
    FFont.SetPixelsPerInch(PixelsPerInch);
    FFont.SetHeight(Height);
}

void TControl::ParentFontChanged()
{
    // Tells FontChangeHandler that the change comes from the parent; without it the first
    // inherited font would clear FParentFont and end the following.
    FAssigningParentFont = true;
    FFont.Assign(*FParent->Font());
    FAssigningParentFont = false;
}

void TControl::FontChangeHandler(TFont::TChange What)
{
    // A font of its own stops following the parent's.
    if (!FAssigningParentFont) FParentFont = false;
    FontChanged(What);
    Invalidate();
}

TWinControl::~TWinControl()
{
    // The children are not deleted, only detached, so that one destroyed later does not call
    // RemoveControl on a parent that is gone.
    for (TControl* C : FControls) C->FParent = nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint P) const
{
    // Children are filed only where they reach into the index's area, so a point outside it needs
    // the scan below.
    if (Indexed() && FIndex.Area().Contains(P)) return FIndex.At(P);
    // Topmost first: the reverse of painting order.
    for (std::size_t I = FShown.size(); I-- > 0;)
        if (FShown[I].Contains(P)) return FControls[I];
    return nullptr;
}

void TWinControl::ControlsIn(const TRect& R, std::vector<TControl*>& Out) const
{
    // True only when R lies wholly inside the index's area; a rectangle reaching beyond it is
    // scanned for, since the grid would miss children out there.
    if (Indexed() && R.Intersection(FIndex.Area()) == R) {
        FIndex.Collect(R, Out);
        return;
    }
    Out.clear();
    const TRect Q = R;  // a copy, which what Out holds cannot alias, so it stays in registers
    const TRect* Shown = FShown.data();
    for (std::size_t I = 0, N = FShown.size(); I < N; ++I)
        if (Shown[I].Intersects(Q)) Out.push_back(FControls[I]);
}

void TWinControl::InsertControl(TControl* C)
{
    // Only ever grows and is not renumbered on removal, unlike FSlot, so comparing two children's
    // numbers always tells which is on top.
    C->FStackOrder = ++FNextStackOrder;
    C->FSlot = FControls.size();
    FControls.push_back(C);
    FShown.emplace_back();
    NoteShown(C);
    // None of the children are filed below this count, so the one that reaches it has all of them
    // filed at once; later ones are filed singly.
    if (FControls.size() == IndexedFrom)
        FIndex.Rebuild(FIndex.Area(), FControls);
    else if (Indexed())
        FIndex.Update(C);
}

void TWinControl::RemoveControl(TControl* C)
{
    // Must come while C still has its parent and its place; C's FParent is left for the caller to
    // change.
    C->Invalidate();
    FIndex.Remove(C);
    const std::size_t Slot = C->FSlot;
    FControls.erase(FControls.begin() + static_cast<std::ptrdiff_t>(Slot));
    FShown.erase(FShown.begin() + static_cast<std::ptrdiff_t>(Slot));
    // The children above the gap moved down by one in both lists, and NoteShown writes through
    // FSlot, so their slots must follow.
    for (std::size_t I = Slot; I < FControls.size(); ++I) FControls[I]->FSlot = I;
    // From here on moves no longer update the index, so nothing may stay filed in it; the area is
    // kept for when the count grows again.
    if (FControls.size() == IndexedFrom - 1) FIndex.Clear(FControls);
}

void TWinControl::ControlBoundsChanged(TControl* C, const TRect& Old)
{
    if (Indexed()) FIndex.Update(C);
    NoteShown(C);
    const TRect Now = C->BoundsRect();
    // A drag step's two places overlap, and would be merged into this anyway.
    if (C->Visible() && Now.Intersects(Old)) return InvalidateRect(Now.Union(Old));
    InvalidateRect(Old);
    if (C->Visible()) InvalidateRect(Now);
}

void TWinControl::PaintControls(TCanvas& Canvas, const TRect& Area)
{
    // Where ink is painted so far over the plain backdrop; past a few, nothing more is taken as plain.
    constexpr int MaxPainted = 8;
    TRect Painted[MaxPainted];
    int PaintedCount = 0;
    bool Tracking = Canvas.Backdrop().has_value();
    ControlsIn(Area, FToPaint);
    for (TControl* C : FToPaint) {
        TRect R = C->BoundsRect();
        TRect Part = R.Intersection(Area);
        // The canvas starts at the control's corner, so the clip is moved into its pixels: for a
        // control at 50 and an area from 60, it starts at 10.
        TCanvas Sub = Canvas.Sub({R.Left, R.Top}, Part.Offset(-R.Left, -R.Top));
        if (Tracking) {
            // Tiles whose rectangles overlap but whose ink does not are each painted as if alone.
            const TRect Ink = C->InkRect(Canvas.Scale()).Offset(R.Left, R.Top).Intersection(Part);
            TRect Beneath;
            // Gathers where ink of controls painted earlier lies under this one's. Its own ink is
            // recorded only afterwards, so it is not tested against itself.
            for (int I = 0; I < PaintedCount; ++I) Beneath = Beneath.Union(Painted[I].Intersection(Ink));
            // Over ink painted before, the plain backdrop holds only where the canvas blends that part later.
            if (Beneath.IsEmpty() || Canvas.KeepsBackdropOver(Beneath)) Sub.SetBackdrop(Canvas.Backdrop());
            // Once the list is full, a further control with ink ends the tracking: with its ink
            // unrecorded, later controls could not be checked against it, so they are given no
            // backdrop.
            if (!Ink.IsEmpty()) {
                if (PaintedCount < MaxPainted)
                    Painted[PaintedCount++] = Ink;
                else
                    Tracking = false;
            }
        }
        C->Paint(Sub);
    }
}

void TWinControl::ChangeResolution(int PixelsPerInch)
{
    TControl::ChangeResolution(PixelsPerInch);
    for (TControl* C : FControls) C->ChangeResolution(PixelsPerInch);
}

void TWinControl::NotifyFontChanged()
{
    for (TControl* C : FControls)
        if (C->FParentFont) C->ParentFontChanged();
}

void TWinControl::ScrollControls(int DX, int DY)
{
    // Goes around SetBounds, so nothing is clamped or repainted child by child. Unscrolled
    // positions hold only if ScrollOffset changes by the same DX and DY.
    for (TControl* C : FControls) {
        C->FLeft -= DX;
        C->FTop -= DY;
        NoteShown(C);
    }
    // Every child has moved, so the grid is filled once afresh instead of being updated for each.
    if (Indexed()) FIndex.Rebuild(FIndex.Area(), FControls);
}

void TWinControl::SetIndexArea(const TRect& Area)
{
    // With few children the grid still takes on the area but files none; InsertControl reads that
    // area back when the count reaches IndexedFrom.
    FIndex.Rebuild(Area, Indexed() ? std::span<TControl* const>(FControls) : std::span<TControl* const>());
}
