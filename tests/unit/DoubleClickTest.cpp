// The double-click rule the hosts that must tell double clicks themselves share, against sequences
// of presses worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/DoubleClick.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Runs sequences of mouse presses through the double-click rule and compares its answer for each
// press with a table, first with the default limits and then with limits a host passes in. A
// case's presses go in order to one rule object, because the answer depends on the press before;
// each case gets a fresh object. The two windows have the same bounds, so a case that changes only
// the window tests which window was pressed, not where.
THeadlessWindow WindowA{{{0, 0, 10, 10}, "A", {}}}, WindowB{{{0, 0, 10, 10}, "B", {}}};
const TWindow* const A = &WindowA;
const TWindow* const B = &WindowB;

struct TPress {
    const TWindow* Window;
    TMouseButton Button;
    std::uint32_t Time;
    TPoint At;
};

// Doubles needs one entry for each press: the vectors are compared whole, so a missing entry fails
// the case.
struct TDoubleClickCase {
    const char* What;
    std::vector<TPress> Presses;
    std::vector<bool> Doubles;  // what each press is
};

// Rule is taken by value, so the presses of one call build on each other while nothing is left
// over for the next case.
std::vector<bool> DoublesOf(TDoubleClick Rule, const std::vector<TPress>& Presses)
{
    std::vector<bool> Out;
    Out.reserve(Presses.size());
    for (const TPress& P : Presses) Out.push_back(Rule.Press(P.Window, P.Button, P.Time, P.At));
    return Out;
}

}  // namespace

// The desktops' rule: at most 500 ms apart, at most 2 pixels apart along each axis.
TEST(DoubleClick, TheDesktopsRuleHoldsAtItsEdgesAndEveryPairStartsAfresh)
{
    // In the five-press case the third press comes only 100 ms after the second, yet is single,
    // because the second closed a pair. In the one after it, 600 ms is too long from 0, but 1000 -
    // 600 = 400 ms makes a double. The clock that goes back from 1000 to 999 differs by 0xFFFFFFFF
    // when subtracted unsigned, far over the limit.
    const TDoubleClickCase Cases[] = {
        {"the first press of all is single", {{A, mbLeft, 0, {0, 0}}}, {false}},
        {"500 ms apart is double", {{A, mbLeft, 1000, {5, 5}}, {A, mbLeft, 1500, {5, 5}}}, {false, true}},
        {"501 ms apart is not", {{A, mbLeft, 1000, {5, 5}}, {A, mbLeft, 1501, {5, 5}}}, {false, false}},
        {"2 pixels off on both axes is double", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {7, 3}}}, {false, true}},
        {"3 pixels right is not", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {8, 5}}}, {false, false}},
        {"3 pixels left is not", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {2, 5}}}, {false, false}},
        {"3 pixels down is not", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {5, 8}}}, {false, false}},
        {"3 pixels up is not", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {5, 2}}}, {false, false}},
        {"another button is not", {{A, mbLeft, 0, {5, 5}}, {A, mbRight, 10, {5, 5}}}, {false, false}},
        {"two right presses are", {{A, mbRight, 0, {5, 5}}, {A, mbRight, 10, {5, 5}}}, {false, true}},
        {"another window is not", {{A, mbLeft, 0, {5, 5}}, {B, mbLeft, 10, {5, 5}}}, {false, false}},
        {"the press after a double click starts a new pair",
         {{A, mbLeft, 0, {5, 5}},
          {A, mbLeft, 100, {5, 5}},
          {A, mbLeft, 200, {5, 5}},
          {A, mbLeft, 300, {5, 5}},
          {A, mbLeft, 400, {5, 5}}},
         {false, true, false, true, false}},
        {"a pair is counted from the press before, not from the first",
         {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 600, {5, 5}}, {A, mbLeft, 1000, {5, 5}}},
         {false, false, true}},
        {"and from where the press before was",
         {{A, mbLeft, 0, {0, 0}}, {A, mbLeft, 100, {10, 0}}, {A, mbLeft, 200, {0, 0}}, {A, mbLeft, 300, {1, 1}}},
         {false, false, false, true}},
        {"a single press in another window ends the pair",
         {{A, mbLeft, 0, {5, 5}}, {B, mbLeft, 100, {5, 5}}, {A, mbLeft, 200, {5, 5}}},
         {false, false, false}},
        {"a clock that wrapped between the presses: 0x100 + 0xF0 = 496 ms",
         {{A, mbLeft, 0xFFFFFF00U, {5, 5}}, {A, mbLeft, 0xF0, {5, 5}}},
         {false, true}},
        {"a clock that went back is not soon after",
         {{A, mbLeft, 1000, {5, 5}}, {A, mbLeft, 999, {5, 5}}},
         {false, false}},
    };
    for (const TDoubleClickCase& C : Cases) EXPECT_EQ(DoublesOf(TDoubleClick{}, C.Presses), C.Doubles) << C.What;
}

TEST(DoubleClick, AHostsOwnTimeAndDistanceAreTheOnesApplied)
{
    // The rows lie on both sides of 200 ms and 4 pixels, where the default limits would answer
    // differently: 201 ms would be double and 4 pixels off would be single. The offset to (9, 1)
    // is 4 on each axis, so it counts although the straight distance is over 5.
    const TDoubleClickCase Cases[] = {
        {"200 ms apart is double", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 200, {5, 5}}}, {false, true}},
        {"201 ms apart is not", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 201, {5, 5}}}, {false, false}},
        {"4 pixels off is double", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {9, 1}}}, {false, true}},
        {"5 pixels off is not", {{A, mbLeft, 0, {5, 5}}, {A, mbLeft, 10, {10, 5}}}, {false, false}},
    };
    for (const TDoubleClickCase& C : Cases) EXPECT_EQ(DoublesOf(TDoubleClick{200, 4}, C.Presses), C.Doubles) << C.What;
}
