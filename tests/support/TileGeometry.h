// Where the main form puts its tiles when it is made: a column at the left, one every 30 pixels.
#pragma once

namespace tiles {

constexpr int Count = 15;
constexpr int Left = 10;
constexpr int Spacing = 30;

// Tile N counts from 1, as the form's own loop does.
constexpr int Top(int N) { return 5 + Spacing * (N - 1); }

}  // namespace tiles
