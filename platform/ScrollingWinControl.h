// A container with automatic scroll bars: how far its children reach, the bars that show it, and
// where the view stands.
#pragma once

#include "platform/ControlScrollBar.h"
#include "platform/Controls.h"
#include "platform/MouseMessage.h"

class TScrollingWinControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    const char* ClassName() const override { return "TScrollingWinControl"; }

    // The client area that children see: the window's inside less any scroll bar.
    int ClientWidth() const;
    int ClientHeight() const;
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

    TControlScrollBar& HorzScrollBar()
    {
        if (FBarRangesStale) UpdateScrollBars();
        return FHorzScrollBar;
    }
    TControlScrollBar& VertScrollBar()
    {
        if (FBarRangesStale) UpdateScrollBars();
        return FVertScrollBar;
    }
    void SetScrollPosition(TScrollBarKind Kind, int Position);
    TPoint ScrollOffset() const override { return FScrolled; }

protected:
    // The window's inside, bars included.
    int WindowWidth() const { return FWindowWidth; }
    int WindowHeight() const { return FWindowHeight; }
    // The window's inside is now this size: the bars are decided again; the caller repaints.
    void SetWindowSize(int AWidth, int AHeight);

    void InsertControl(TControl* C) override;
    void RemoveControl(TControl* C) override;
    void ControlBoundsChanged(TControl* C, const TRect& Old) override;

    // The bars and the corner between them.
    void PaintScrollBars(TCanvas& Canvas) const;
    // Scrolls vertically, horizontally with Shift or when tilted sideways, or with no vertical bar.
    void ScrollByWheel(const TMouseMessage& M);
    // While a bar tracks a press, it takes every message until the left button is released;
    // returns whether it took this one.
    bool TrackScrollBar(const TMouseMessage& M);
    // A left press on a bar: the bar acts on it and tracks until release. False when none is there.
    bool PressScrollBar(const TMouseMessage& M);
    // The children all moved by scrolling.
    virtual void ChildrenScrolled() {}

private:
    void UpdateScrollBars();
    void MeasureReach();
    // Moves the children by what the bars' positions moved since; returns whether they moved.
    bool FollowScrollBars();
    TControlScrollBar* BarAt(TPoint P);

    int FWindowWidth = 0, FWindowHeight = 0;
    TControlScrollBar FHorzScrollBar{sbHorizontal}, FVertScrollBar{sbVertical};
    TPoint FScrolled;  // how far the children stand shifted: the bars' positions once they have followed
    // The farthest right and bottom edges of the visible children, in unscrolled pixels.
    long long FReachRight = 0, FReachBottom = 0;
    bool FReachKnown = false;
    // The bars are hidden and stay so, but their ranges have not followed the children yet.
    bool FBarRangesStale = false;
    TControlScrollBar* FTrackingBar = nullptr;
};
