// The real main form on the headless host, made afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/HeadlessBoard.h"
#include "tests/support/TileGeometry.h"

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { MakeBoard(12345); }
    void TearDown() override { Board.reset(); }

    // A new application and form whose board comes from the given clock reading, on a screen of
    // the given resolution.
    void MakeBoard(std::uint32_t Clock, int PixelsPerInch = 96)
    {
        Board.reset();
        Board.emplace(THeadlessBoard::TOptions{Clock, PixelsPerInch});
        ASSERT_NE(Form1, nullptr);
    }

    static THeadlessHost& Host() { return THeadlessBoard::Host(); }
    static THeadlessWindow& Window() { return THeadlessBoard::Window(); }
    static TLabel* Tile(int N) { return THeadlessBoard::Tile(N); }
    static std::uint32_t Clock() { return THeadlessBoard::Clock(); }

    static void Mouse(TMouseAction Action, TMouseButton Button, TShiftState Shift, int X, int Y)
    {
        Form1->DispatchMouse({Action, Button, Shift, X, Y, 0});
    }

private:
    std::optional<THeadlessBoard> Board;
};

// The board with every tile a Ш, 34 by 38 pixels, so that every edge is known.
class EvenTilesTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        for (int I = 1; I <= 15; ++I) Tile(I)->SetCaption(std::string(1, static_cast<char>(0xD8)));
        ASSERT_EQ(Tile(1)->Width(), 34);
        ASSERT_EQ(Tile(1)->Height(), 38);
    }
    static TControlScrollBar& Horz() { return Form1->HorzScrollBar(); }
    static TControlScrollBar& Vert() { return Form1->VertScrollBar(); }
};
