// Which children stand where: a grid of cells over a container's area, each cell listing the
// children whose rectangles reach into it, so that finding what lies under a point or in a
// rectangle costs what stands there, not the number of children.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Types.h"

class TControl;

class TControlIndex {
public:
    // Covers Area from now on and files the given controls afresh.
    void Rebuild(const TRect& Area, std::span<TControl* const> Controls);
    const TRect& Area() const { return FArea; }

    // Files none of these controls any more, and nothing else, keeping the area.
    void Clear(std::span<TControl* const> Controls);
    // Files C where its rectangle now reaches within the area: nowhere while it is hidden.
    void Update(TControl* C);
    void Remove(TControl* C);

    // The topmost control, latest in the stacking order, whose rectangle holds P; P lies in the area.
    TControl* At(TPoint P) const;
    // The controls whose rectangles meet R, bottom first; R lies in the area. Out is replaced.
    void Collect(const TRect& R, std::vector<TControl*>& Out) const;

private:
    struct TCellSpan {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;  // cells, half-open
    };
    TCellSpan CellsOf(const TRect& R) const;
    void File(TControl* C, const TRect& R);
    void Unfile(TControl* C);

    TRect FArea;
    int FShift = 6;  // cells of 64 px unless the area is too large for that
    int FColumns = 0, FRows = 0;
    // Each cell keeps its list's room when emptied, so moves do not allocate once the lists have grown.
    std::vector<std::vector<TControl*>> FCells;
};
