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
