// Adding to a rectangle list: merge what overlaps, fold when full.
#include "platform/RectList.h"

void TRectList::Add(const TRect& R)
{
    if (R.IsEmpty()) return;
    TRect Area = R;
    // A merge grows the area, which may now overlap one looked at before: look again from the start.
    for (int I = 0; I < FCount;) {
        if (FRects[I].Intersects(Area)) {
            Area = Area.Union(FRects[I]);
            FRects[I] = FRects[--FCount];
            I = 0;
        } else {
            ++I;
        }
    }
    if (FCount == Capacity) {
        for (int I = 0; I < FCount; ++I) Area = Area.Union(FRects[I]);
        FCount = 0;
    }
    FRects[FCount++] = Area;
}
