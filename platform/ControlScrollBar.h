// One of a form's automatic scroll bars: its range, position, geometry, painting and mouse handling.
#pragma once

#include "platform/Canvas.h"
#include "platform/MouseMessage.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

// All that decides how a bar looks and where the view stands.
struct TScrollBarState {
    bool Visible = false;
    int Range = 0;     // from the unscrolled origin to the farthest right or bottom edge of a child
    int Page = 0;      // the client extent along the bar: what one view shows
    int Position = 0;  // of the view's start, from the unscrolled origin
    TRect Bar;         // where the bar lies in the window's client pixels
    bool operator==(const TScrollBarState&) const = default;
};

class TControlScrollBar {
public:
    static constexpr int Thickness = 17;

    explicit TControlScrollBar(TScrollBarKind Kind) : FKind(Kind) {}

    TScrollBarKind Kind() const { return FKind; }
    const TScrollBarState& State() const { return FState; }
    // Takes the whole state at once, the position held within 0..MaxPosition() of the new range and
    // page (0 while hidden); returns whether any of it changed.
    bool SetState(TScrollBarState State);

    int Range() const { return FState.Range; }
    int Position() const { return FState.Position; }
    bool Visible() const { return FState.Visible; }
    int Page() const { return FState.Page; }
    int MaxPosition() const { return FState.Range > FState.Page ? FState.Range - FState.Page : 0; }
    const TRect& BarRect() const { return FState.Bar; }
    // Pixels one arrow click scrolls.
    int Increment() const { return FIncrement; }

    // The parts of the bar, for painting and hit testing.
    enum TPart { spNone, spLineUp, spPageUp, spThumb, spPageDown, spLineDown };
    TPart PartAt(TPoint P) const;
    TRect PartRect(TPart Part) const;

    void Paint(TCanvas& Canvas) const;

    // Mouse on the bar: returns the position the bar asks for; tracking lasts from press to release.
    int MouseDown(const TMouseMessage& M);
    int MouseMove(const TMouseMessage& M);
    void MouseUp() { FTracking = spNone; }

private:
    int TrackLength() const;
    int ThumbLength() const;
    int ThumbStart() const;  // from the start of the track
    int Along(TPoint P) const { return FKind == sbHorizontal ? P.X - FState.Bar.Left : P.Y - FState.Bar.Top; }

    TScrollBarKind FKind;
    TScrollBarState FState;
    int FIncrement = 8;
    TPart FTracking = spNone;
    int FTrackGrab = 0, FTrackStartPosition = 0;
};
