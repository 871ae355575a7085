// A few rectangles, as what needs painting or what was painted is kept between paints.
#pragma once

#include <span>

#include "platform/Types.h"

// Overlapping rectangles merge into their bounds, and a full list folds into one rectangle, so
// adding never allocates and the list never loses an area: it only grows to cover more.
class TRectList {
public:
    static constexpr int Capacity = 8;

    // Empty rectangles are not kept.
    void Add(const TRect& R);
    void Clear() { FCount = 0; }
    bool Empty() const { return FCount == 0; }
    std::span<const TRect> Rects() const { return {FRects, static_cast<std::size_t>(FCount)}; }
    const TRect* begin() const { return FRects; }
    const TRect* end() const { return FRects + FCount; }

private:
    TRect FRects[Capacity];
    int FCount = 0;
};
