// The screen's resolution changing while the board runs: the letters follow it, as fonts in points
// do, and every position stays in pixels, as when a form is loaded at that resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Screen.h"
#include "tests/support/HeadlessBoard.h"
#include "tests/support/TileGeometry.h"

namespace {

struct TBoardAt {
    std::vector<TRect> Tiles;
    std::vector<std::uint32_t> Column;  // the frame's pixels left of x = 100, row by row
};

// The rows of the column that every board's window holds: the inside of a 511 by 509 window.
int Rows() { return THeadlessBoard::Window().ClientSize().Y; }

// What the board shows in the column of tiles, as painted in its window now.
std::vector<std::uint32_t> Column(int Rows)
{
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < Rows; ++Y)
        for (int X = 0; X < 100; ++X) Pixels.push_back(THeadlessBoard::Window().Pixel(X, Y));
    return Pixels;
}

// The board as loaded at a resolution: the peer the changed board is held to.
TBoardAt LoadedAt(int PixelsPerInch)
{
    THeadlessBoard Board({12345, PixelsPerInch});
    TBoardAt At;
    for (int I = 1; I <= tiles::Count; ++I) At.Tiles.push_back(Board.Tile(I)->BoundsRect());
    At.Column = Column(Rows());
    return At;
}

void ChangeResolution(int PixelsPerInch)
{
    THostEvent E;
    E.Kind = THostEventKind::ResolutionChanged;
    E.Window = &THeadlessBoard::Window();
    E.PixelsPerInch = PixelsPerInch;
    THeadlessBoard::Host().Push(E);
    Application->ProcessMessages();
}

// Loaded at 96 dpi and changed to another resolution: each letter is what a board loaded there
// shows, at the same place; the window keeps its size, the form's font follows (figures worked by
// hand as round(stored * dpi / 96), the tiles' as round(24 * dpi / 72)), and so does a label that
// shares the form's font. Back at 96 dpi it is the board it was.
TEST(ResolutionChangeTest, LettersFollowTheResolutionAndPositionsStay)
{
    struct Case {
        int PixelsPerInch, FontHeight, TextHeight, TileFontHeight;
    };
    const Case Cases[] = {{144, -17, 20, -48}, {120, -14, 16, -40}, {72, -8, 10, -24}};
    const TBoardAt At96 = LoadedAt(96);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.PixelsPerInch);
        const TBoardAt There = LoadedAt(C.PixelsPerInch);
        THeadlessBoard Board({12345, 96});
        TLabel* Shared = Form1->Create<TLabel>();
        Shared->SetParent(Form1);
        Shared->SetCaption("A");
        Shared->SetLeft(300);
        Shared->SetTop(300);

        ChangeResolution(C.PixelsPerInch);
        EXPECT_EQ(Screen->PixelsPerInch(), C.PixelsPerInch);
        EXPECT_EQ(Form1->PixelsPerInch(), C.PixelsPerInch);
        EXPECT_EQ(Form1->Font()->Height(), C.FontHeight);
        EXPECT_EQ(Form1->TextHeight(), C.TextHeight);
        EXPECT_EQ(Shared->Font()->Height(), C.FontHeight) << "a label sharing the form's font follows it";
        EXPECT_EQ(Shared->Left(), 300);
        EXPECT_EQ(Form1->Width(), 511);
        EXPECT_EQ(Form1->Height(), 509);
        for (int I = 1; I <= tiles::Count; ++I) {
            SCOPED_TRACE(I);
            EXPECT_EQ(Board.Tile(I)->Font()->Height(), C.TileFontHeight);
            EXPECT_EQ(Board.Tile(I)->Font()->Size(), 24);
            EXPECT_EQ(Board.Tile(I)->BoundsRect(), There.Tiles[I - 1]);
        }
        // Where both windows reach: a board loaded at fewer dpi has a smaller one.
        const int Shown = std::min(Rows(), static_cast<int>(There.Column.size() / 100));
        EXPECT_TRUE(Column(Shown) == std::vector(There.Column.begin(), There.Column.begin() + Shown * 100))
            << "the column of letters is not what a board loaded there shows";

        ChangeResolution(96);
        for (int I = 1; I <= tiles::Count; ++I) EXPECT_EQ(Board.Tile(I)->BoundsRect(), At96.Tiles[I - 1]) << I;
        EXPECT_EQ(Form1->Font()->Height(), -11);
        EXPECT_TRUE(Column(Rows()) == At96.Column) << "back at 96 dpi the column is not as it was";
    }
}

// A letter the user has moved stays where it was put, and an event without a resolution changes nothing.
TEST(ResolutionChangeTest, AMovedLetterStaysWhereItWasPut)
{
    THeadlessBoard Board({12345, 96});
    Board.Tile(3)->SetBounds(250, 140, Board.Tile(3)->Width(), Board.Tile(3)->Height());
    ChangeResolution(0);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_EQ(Board.Tile(3)->Font()->Height(), -32);
    ChangeResolution(192);
    EXPECT_EQ(Board.Tile(3)->Left(), 250);
    EXPECT_EQ(Board.Tile(3)->Top(), 140);
    EXPECT_EQ(Board.Tile(3)->Font()->Height(), -64);
    EXPECT_EQ(Board.Tile(1)->Top(), tiles::Top(1));
}

}  // namespace
