// The tests' pointer on weston: XTEST moves the pointer of the X server weston runs in, and weston
// moves its own by the steps between that pointer's events. The two must stay one, or every press
// after lands somewhere else than the test pointed.
#include "WaylandBoard.h"
// After the board: gtest before any X11 header.
#include "Pointer.h"

namespace e2e {
namespace {

class WestonPointer : public BoardTest {
protected:
    void SetUp() override { Start(OnWayland()); }
    WaylandBoard& W() const { return static_cast<WaylandBoard&>(B()); }
};

// weston confines the X pointer to its window once it has read a press: an X pointer held past
// the output's edge by then is brought back to the edge, by a step weston takes for a move of its
// own pointer. On a busy machine weston reads the press late; here it is stopped until the drag is
// over, so that it always does.
TEST_F(WestonPointer, StaysWithTheTestsThroughADragPastTheOutputReadLate)
{
    Image Before = Shot();
    Keep("before", Before);
    const Point G = Grip(Before, 1);
    Display* D = B().XDisplay();
    B().MoveTo(G.X, G.Y);
    W().Compositor().Stop();
    B().Press();
    const int FarX = WaylandBoard::OutputW * W().Scale() + 200 - RootX(0);
    for (int I = 1; I <= 10; ++I) B().MoveTo(G.X + (FarX - G.X) * I / 10, G.Y);
    W().Compositor().Continue();
    // Let go once the program has the drag, and so weston the press.
    bool Moved = false;
    Keep("held", WaitFor([&](const Image& I) { return All(I, OwnBand(1), Background); }, Moved));
    ASSERT_TRUE(Moved) << "tile 1 did not leave its place";
    // Then over the compositor's background beside the board, and over the bare form.
    B().Release();
    for (Point P : {Point{300, 300}, Point{100, 400}}) {
        MoveTo(D, RootX(P.X), RootY(P.Y));
        EXPECT_TRUE(W().PointerShownAt(RootX(P.X), RootY(P.Y)))
            << "weston's pointer is not where the test's went, at " << P.X << ", " << P.Y;
    }
    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
