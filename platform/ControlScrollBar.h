// One of a form's automatic scroll bars: its range, position, geometry, painting and mouse handling.
#pragma once

#include "platform/Canvas.h"
#include "platform/MouseMessage.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TControlScrollBar {
public:
    static constexpr int Thickness = 17;

    explicit TControlScrollBar(TScrollBarKind Kind) : FKind(Kind) {}

    TScrollBarKind Kind() const { return FKind; }
    // From the unscrolled origin to the farthest right or bottom edge of a child.
    int Range() const { return FRange; }
    int Position() const { return FPosition; }
    bool Visible() const { return FVisible; }
    // Pixels one arrow click scrolls.
    int Increment() const { return FIncrement; }
    // The client extent along the bar: what one view shows.
    int Page() const { return FPage; }
    int MaxPosition() const { return FRange > FPage ? FRange - FPage : 0; }

    // Where the bar lies in the window's client pixels, set by the form when it lays out.
    const TRect& BarRect() const { return FBar; }

    // The parts of the bar, for painting and hit testing.
    enum TPart { spNone, spLineUp, spPageUp, spThumb, spPageDown, spLineDown };
    TPart PartAt(TPoint P) const;
    TRect PartRect(TPart Part) const;

    void Paint(TCanvas& Canvas) const;

    // Mouse on the bar: returns the position the bar asks for; tracking lasts from press to release.
    int MouseDown(const TMouseMessage& M);
    int MouseMove(const TMouseMessage& M);
    void MouseUp() { FTracking = spNone; }
    bool Tracking() const { return FTracking != spNone; }

private:
    friend class TForm;
    int TrackLength() const;
    int ThumbLength() const;
    int ThumbStart() const;  // from the start of the track
    int Along(TPoint P) const { return FKind == sbHorizontal ? P.X - FBar.Left : P.Y - FBar.Top; }

    TScrollBarKind FKind;
    int FRange = 0, FPosition = 0, FPage = 0, FIncrement = 8;
    bool FVisible = false;
    TRect FBar;
    TPart FTracking = spNone;
    int FTrackGrab = 0, FTrackStartPosition = 0;
};
