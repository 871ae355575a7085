// A window that draws paints written down shows, pixel for pixel, what painting the frame shows.
#include <vector>

#include "BoardFixture.h"

namespace {

const TShiftState L{ssLeft};

// Drags over the plain form, across other tiles, off the form (bringing a scroll bar), and a
// scroll back with the wheel: each message followed by a paint.
std::vector<TMouseMessage> Script()
{
    std::vector<TMouseMessage> S{{maDown, mbLeft, L, 20, 20, 0}};
    for (int K = 1; K <= 30; ++K) S.push_back({maMove, mbLeft, L, 20 + 2 * K, 20 + K, 0});
    for (int K = 1; K <= 20; ++K) S.push_back({maMove, mbLeft, L, 80 - 3 * K, 50 + 6 * K, 0});  // over tiles 3..6
    S.push_back({maMove, mbLeft, L, 700, 300, 0});                                              // past the edge
    S.push_back({maUp, mbLeft, {}, 700, 300, 0});
    S.push_back({maDown, mbLeft, L, 25, 50, 0});
    for (int K = 1; K <= 10; ++K) S.push_back({maMove, mbLeft, L, 25 + 5 * K, 50 + 7 * K, 0});
    S.push_back({maUp, mbLeft, {}, 75, 120, 0});
    S.push_back({maWheel, mbLeft, {ssShift}, 200, 200, 1});
    S.push_back({maWheel, mbLeft, {ssShift}, 200, 200, -3});
    return S;
}

// Every pixel of the frame, folded (FNV-1a): frames that differ anywhere differ here.
std::uint64_t Frame(const THeadlessWindow& W, int Width, int Height)
{
    std::uint64_t H = 14695981039346656037ull;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) H = (H ^ W.Pixel(X, Y)) * 1099511628211ull;
    return H;
}

class PaintListTest : public BoardTest {
protected:
    static std::vector<std::uint64_t> Play(bool Lists)
    {
        Window().SetDrawsPaintLists(Lists);
        TPoint Size = Window().ClientSize();
        std::vector<std::uint64_t> Frames;
        for (const TMouseMessage& M : Script()) {
            Form1->DispatchMouse(M);
            Form1->Update();
            Frames.push_back(Frame(Window(), Size.X, Size.Y));
        }
        return Frames;
    }
};

TEST_F(PaintListTest, DrawnListsShowWhatPaintingTheFrameShows)
{
    auto Painted = Play(false);
    EXPECT_EQ(Window().DrawCount(), 0);
    MakeBoard(12345);
    const int PresentsBefore = Window().PresentCount();
    auto Drawn = Play(true);
    // Both ways were taken: lists over the plain form, the frame where a tile is blended over another.
    EXPECT_GT(Window().DrawCount(), 30);
    EXPECT_GT(Window().PresentCount(), PresentsBefore);
    ASSERT_EQ(Drawn.size(), Painted.size());
    for (std::size_t I = 0; I < Drawn.size(); ++I) ASSERT_EQ(Drawn[I], Painted[I]) << "after message " << I;
}

}  // namespace
