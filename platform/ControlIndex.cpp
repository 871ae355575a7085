// The grid of a container's children, kept as they move, appear and go.
#include "platform/ControlIndex.h"

#include <algorithm>
#include <cassert>

#include "platform/Controls.h"

namespace {

// Beyond this many cells a grid over a huge area would cost more memory than it saves time.
constexpr long long MaxCells = 1 << 16;

}  // namespace

// Empties the cells without unfiling control by control, so a control filed before must be among
// Controls: otherwise its FIndexed would still name cells of the old grid.
void TControlIndex::Rebuild(const TRect& Area, std::span<TControl* const> Controls)
{
    FArea = Area.IsEmpty() ? TRect{} : Area;
    FShift = 6;
    auto Count = [&](int Extent) {
        return static_cast<long long>((static_cast<long long>(Extent) + (1LL << FShift) - 1) >> FShift);
    };
    while (Count(FArea.Width()) * Count(FArea.Height()) > MaxCells) ++FShift;
    FColumns = static_cast<int>(Count(FArea.Width()));
    FRows = static_cast<int>(Count(FArea.Height()));
    std::size_t Cells = static_cast<std::size_t>(FColumns) * static_cast<std::size_t>(FRows);
    for (auto& Cell : FCells) Cell.clear();
    FCells.resize(Cells);
    for (TControl* C : Controls) {
        // The cells are empty now, so the old rectangle must go first: Update would otherwise
        // return early for an unmoved control and leave it unfiled.
        C->FIndexed = {};
        Update(C);
    }
}

void TControlIndex::Clear(std::span<TControl* const> Controls)
{
    for (auto& Cell : FCells) Cell.clear();
    for (TControl* C : Controls) C->FIndexed = {};
}

// Right and Bottom are exclusive, hence the -1: with 64 px cells, a rectangle from 0 to 64 covers
// column 0 only. Callers pass no empty rectangle.
TControlIndex::TCellSpan TControlIndex::CellsOf(const TRect& R) const
{
    // R lies within the area, so every offset is non-negative and fits in an int.
    return {(R.Left - FArea.Left) >> FShift, (R.Top - FArea.Top) >> FShift, ((R.Right - 1 - FArea.Left) >> FShift) + 1,
            ((R.Bottom - 1 - FArea.Top) >> FShift) + 1};
}

void TControlIndex::File(TControl* C, const TRect& R)
{
    C->FIndexed = R;
    if (R.IsEmpty()) return;
    TCellSpan S = CellsOf(R);
    for (int Y = S.Top; Y < S.Bottom; ++Y)
        for (int X = S.Left; X < S.Right; ++X) FCells[static_cast<std::size_t>(Y) * FColumns + X].push_back(C);
}

void TControlIndex::Unfile(TControl* C)
{
    if (C->FIndexed.IsEmpty()) return;
    TCellSpan S = CellsOf(C->FIndexed);
    for (int Y = S.Top; Y < S.Bottom; ++Y)
        for (int X = S.Left; X < S.Right; ++X) {
            // The last entry takes the place of the removed one, so a cell's list has no order; At
            // and Collect go by FStackOrder instead.
            auto& Cell = FCells[static_cast<std::size_t>(Y) * FColumns + X];
            auto It = std::find(Cell.begin(), Cell.end(), C);
            assert(It != Cell.end());
            *It = Cell.back();
            Cell.pop_back();
        }
    C->FIndexed = {};
}

void TControlIndex::Update(TControl* C)
{
    TRect Now = C->Visible() ? C->BoundsRect().Intersection(FArea) : TRect{};
    if (Now == C->FIndexed) return;
    // A drag step mostly stays within the same cells.
    if (!Now.IsEmpty() && !C->FIndexed.IsEmpty()) {
        TCellSpan A = CellsOf(Now), B = CellsOf(C->FIndexed);
        if (A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom) {
            // The lists stay as they are, but At and Collect test against FIndexed, so it must
            // follow every move.
            C->FIndexed = Now;
            return;
        }
    }
    // Unfile comes first because it finds the cells through the old FIndexed, which File
    // overwrites.
    Unfile(C);
    File(C, Now);
}

void TControlIndex::Remove(TControl* C) { Unfile(C); }

TControl* TControlIndex::At(TPoint P) const
{
    assert(FArea.Contains(P));
    // One cell is enough: a control whose filed rectangle holds P is listed in the cell that holds
    // P.
    const auto& Cell = FCells[static_cast<std::size_t>((P.Y - FArea.Top) >> FShift) * FColumns +
                              static_cast<std::size_t>((P.X - FArea.Left) >> FShift)];
    TControl* Top = nullptr;
    for (TControl* C : Cell)
        if (C->FIndexed.Contains(P) && (!Top || C->FStackOrder > Top->FStackOrder)) Top = C;
    return Top;
}

void TControlIndex::Collect(const TRect& R, std::vector<TControl*>& Out) const
{
    Out.clear();
    TRect Area = R.Intersection(FArea);
    assert(Area == R || R.IsEmpty());
    if (Area.IsEmpty()) return;
    TCellSpan S = CellsOf(Area);
    for (int Y = S.Top; Y < S.Bottom; ++Y)
        for (int X = S.Left; X < S.Right; ++X)
            for (TControl* C : FCells[static_cast<std::size_t>(Y) * FColumns + X]) {
                // With 64 px cells and the area starting at 0, a control from 0 to 200 and a query
                // from 100 to 300 meet from 100, so the control is taken in column 1 and skipped
                // in columns 2 and 3.
                TRect Meet = C->FIndexed.Intersection(Area);
                if (Meet.IsEmpty()) continue;
                // A control filed in several cells is taken once: in the cell where its overlap begins.
                TCellSpan First = CellsOf(Meet);
                if (First.Left == X && First.Top == Y) Out.push_back(C);
            }
    // The cells were walked row by row, so the bottom-first order has to be restored here.
    std::sort(Out.begin(), Out.end(),
              [](const TControl* A, const TControl* B) { return A->FStackOrder < B->FStackOrder; });
}
