// Controls: a rectangle on a parent, painted by it, receiving the mouse through it.
#pragma once

#include <vector>

#include "platform/Accessible.h"
#include "platform/Canvas.h"
#include "platform/Classes.h"
#include "platform/ControlIndex.h"
#include "platform/Graphics.h"

class TWinControl;

// Unscrolled positions and sizes stay within this, and scrolling never goes further than a
// child reaches, so positions, pointer offsets and their sums all fit in an int.
constexpr int PositionLimit = 1 << 28;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* Value);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }

    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The screen's resolution is now PixelsPerInch: a font of the control's own keeps its size in
    // points, one it shares with its parent follows the parent's; position and size stay in pixels.
    virtual void ChangeResolution(int PixelsPerInch);

    // Asks the parent to repaint this control's rectangle when the queue is next empty.
    void Invalidate();

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Mouse input in this control's own pixels; the defaults call the handlers.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // Paints into a canvas whose origin is this control's top-left corner, clipped to its rectangle.
    virtual void Paint(TCanvas& Canvas);
    // Where, in its own pixels, its paint over a plain backdrop can differ from the backdrop on a
    // canvas of this scale (TCanvas::Scale); outside this it leaves what lies beneath as it is.
    // The whole rectangle unless it knows better.
    virtual TRect InkRect(int /*Scale*/) { return {0, 0, Width(), Height()}; }

    // What assistive technology calls it (UTF-8) and takes it for.
    virtual std::string AccessibleName() const { return {}; }
    virtual TAccessibleRole AccessibleRole() const { return arNone; }

protected:
    virtual void FontChanged(TFont::TChange) {}
    // Whether the control follows its parent's font until its own is changed.
    bool FParentFont = true;
    // Whether the control takes its parent's colour.
    bool FParentColor = true;

private:
    void ParentFontChanged();
    friend class TWinControl;
    friend class TControlIndex;

    void FontChangeHandler(TFont::TChange What);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TFont FFont;
    TColor FColor = clBtnFace;
    bool FAssigningParentFont = false;
    // Where the parent's index has it filed, and its place in the parent's stacking order.
    TRect FIndexed;
    std::uint64_t FStackOrder = 0;
    std::size_t FSlot = 0;  // its place among the parent's children
};

// A control that holds others; they are painted in insertion order, so the last is on top.
class TWinControl : public TControl {
public:
    using TControl::TControl;
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Control(int Index) const { return FControls.at(static_cast<std::size_t>(Index)); }
    // Where C stands among the children, bottom first; -1 when it is not one of them.
    int IndexOf(const TControl* C) const { return C->FParent == this ? static_cast<int>(C->FSlot) : -1; }
    // The topmost visible control whose rectangle holds the point, in client pixels; nullptr for none.
    TControl* ControlAtPos(TPoint P) const;
    // The visible controls whose rectangles meet R, in client pixels, bottom first. Out is replaced.
    void ControlsIn(const TRect& R, std::vector<TControl*>& Out) const;

    virtual void InvalidateRect(const TRect& R) = 0;
    // Its own font first, so the children that share it follow, then each child's.
    void ChangeResolution(int PixelsPerInch) override;
    // How far the children are scrolled: their unscrolled position is Left + X, Top + Y.
    virtual TPoint ScrollOffset() const { return {}; }

protected:
    friend class TControl;
    virtual void InsertControl(TControl* C);
    virtual void RemoveControl(TControl* C);
    // A child moved or resized: both places need painting.
    virtual void ControlBoundsChanged(TControl* C, const TRect& Old);
    void PaintControls(TCanvas& Canvas, const TRect& Area);
    void NotifyFontChanged();
    // Moves every child by (-DX, -DY) at once, as scrolling does; the caller repaints.
    void ScrollControls(int DX, int DY);
    // The area, in client pixels, where finding children goes through the index; elsewhere they are
    // searched one by one. Nothing outside the client area is ever painted or hit by the mouse.
    void SetIndexArea(const TRect& Area);

    std::vector<TControl*> FControls;  // in stacking order, the last on top

private:
    // Below this many children looking at each is cheaper than keeping the index up to date, which
    // then files none of them.
    static constexpr std::size_t IndexedFrom = 32;
    bool Indexed() const { return FControls.size() >= IndexedFrom; }

    // Each child's rectangle where it shows, empty while hidden, side by side: a scan of a few
    // children reads these and not the children themselves.
    std::vector<TRect> FShown;
    void NoteShown(TControl* C) { FShown[C->FSlot] = C->Visible() ? C->BoundsRect() : TRect{}; }

    TControlIndex FIndex;
    std::uint64_t FNextStackOrder = 0;
    std::vector<TControl*> FToPaint;  // reused by every paint, so painting does not allocate
};
