// The list of a few rectangles that what needs painting and what was painted are kept in: what
// overlaps merges, a full list folds into one, and no area added is ever lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/RectList.h"

namespace {

// Adds rectangles one at a time to a TRectList and compares what it keeps with lists worked out by
// hand. The helpers build rows of separate rectangles and sort both sides, so the order inside the
// list does not matter. A second test fills, clears and refills one list.
struct TRectListCase {
    const char* What;
    std::vector<TRect> Added;
    std::vector<TRect> Kept;  // in any order
};

// Eight 1 x 1 rectangles apart from one another, along a row.
std::vector<TRect> EightApart()
{
    std::vector<TRect> Out;
    Out.reserve(8);
    // Each is one pixel wide with nine between neighbours, so none overlap. They come out in the
    // order Sorted gives, which lets the last test compare against them directly.
    for (int I = 0; I < 8; ++I) Out.push_back({I * 10, 0, I * 10 + 1, 1});
    return Out;
}

std::vector<TRect> Sorted(std::vector<TRect> Rects)
{
    // All four edges take part, so rectangles that share a corner but differ in size still get a
    // fixed order.
    std::sort(Rects.begin(), Rects.end(), [](const TRect& L, const TRect& R) {
        return std::tie(L.Left, L.Top, L.Right, L.Bottom) < std::tie(R.Left, R.Top, R.Right, R.Bottom);
    });
    return Rects;
}

std::vector<TRect> Plus(std::vector<TRect> Rects, std::initializer_list<TRect> More)
{
    Rects.insert(Rects.end(), More);
    return Rects;
}

}  // namespace

TEST(RectList, OverlappingRectanglesMergeAndAFullListFoldsIntoOne)
{
    // Merging has to repeat until nothing more overlaps. In the case of growing bounds, {0, 20,
    // 10, 30} and {5, 0, 8, 25} give {0, 0, 10, 30}, which now overlaps {9, 0, 14, 5} in column 9,
    // so all become {0, 0, 14, 30}. Merging also comes before the limit of eight: a ninth that
    // overlaps one takes no new place, while a ninth apart folds everything into one.
    const TRectListCase Cases[] = {
        {"an empty rectangle is not kept", {{5, 5, 5, 10}, {5, 5, 10, 5}}, {}},
        {"rectangles apart are kept as they are", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"rectangles that only touch are apart", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"overlapping ones become their bounds", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"one inside another leaves the outer", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        {"one overlapping two merges all three", {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 5}}, {{0, 0, 30, 10}}},
        // The second and third overlap; their bounds reach the first, which neither touched.
        {"bounds that grow into one looked at before take it in too",
         {{9, 0, 14, 5}, {0, 20, 10, 30}, {5, 0, 8, 25}},
         {{0, 0, 14, 30}}},
        {"eight apart fit", EightApart(), EightApart()},
        {"a ninth apart folds all into one", Plus(EightApart(), {{100, 0, 101, 1}}), {{0, 0, 101, 1}}},
        {"a ninth overlapping one merges and nothing folds", Plus(EightApart(), {{0, 0, 5, 5}}),
         Plus({{0, 0, 5, 5}}, {{10, 0, 11, 1},
                               {20, 0, 21, 1},
                               {30, 0, 31, 1},
                               {40, 0, 41, 1},
                               {50, 0, 51, 1},
                               {60, 0, 61, 1},
                               {70, 0, 71, 1}})},
        {"after a fold the list takes more",
         Plus(EightApart(), {{100, 0, 101, 1}, {200, 0, 201, 1}}),
         {{0, 0, 101, 1}, {200, 0, 201, 1}}},
    };
    for (const TRectListCase& C : Cases) {
        TRectList List;
        for (const TRect& R : C.Added) List.Add(R);
        EXPECT_EQ(Sorted({List.begin(), List.end()}), Sorted(C.Kept)) << C.What;
        // The iterators, Rects and Empty are separate views of the list and must agree.
        EXPECT_EQ(List.Rects().size(), C.Kept.size()) << C.What;
        EXPECT_EQ(List.Empty(), C.Kept.empty()) << C.What;
    }
}

TEST(RectList, AClearedListIsEmptyAndTakesAFullListAgain)
{
    TRectList List;
    for (const TRect& R : EightApart()) List.Add(R);
    List.Clear();
    // Checking for emptiness here matters: the same eight are added again below, and entries left
    // behind would simply merge with them and go unnoticed.
    EXPECT_TRUE(List.Empty());
    EXPECT_TRUE(List.Rects().empty());
    for (const TRect& R : EightApart()) List.Add(R);
    EXPECT_EQ(Sorted({List.begin(), List.end()}), EightApart());
}
