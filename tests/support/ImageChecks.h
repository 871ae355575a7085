// Small pixel queries on screenshots, in window (client) coordinates; rectangles are half-open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "Screenshot.h"
#include "TileGeometry.h"

namespace e2e {

constexpr std::uint32_t Background = 0xF0F0F0;  // clBtnFace, the form's colour

// Whether every channel of A is within Slack of B's.
inline bool Near(std::uint32_t A, std::uint32_t B, int Slack)
{
    for (int Shift : {16, 8, 0}) {
        int Diff = static_cast<int>(A >> Shift & 0xFF) - static_cast<int>(B >> Shift & 0xFF);
        if (Diff > Slack || Diff < -Slack) return false;
    }
    return true;
}

// How far from the form's colour its nearest may be on any screen the program shows on: a
// fixed palette's nearest may be white.
constexpr int FormColourSlack = 16;

struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

struct Point {
    int X = 0, Y = 0;
};

// Tile N's own band: from its top down to the next tile's, across the width of any letter. Its
// letter (some 37 px tall) reaches below the band, and the tail of the letter above (Д, Ц, Щ)
// into it.
inline Rect OwnBand(int N) { return {tiles::Left, tiles::Top(N), tiles::Left + 50, tiles::Top(N + 1)}; }

template <class F>
void ForEachPixel(const Image& Img, const Rect& R, F&& Fn)
{
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            if (Img.Contains(X, Y)) Fn(X, Y, Img.At(X, Y));
}

inline int CountOf(const Image& Img, const Rect& R, std::uint32_t Colour)
{
    int N = 0;
    ForEachPixel(Img, R, [&](int, int, std::uint32_t P) { N += P == Colour; });
    return N;
}

inline int CountNot(const Image& Img, const Rect& R, std::uint32_t Colour)
{
    int N = 0;
    ForEachPixel(Img, R, [&](int, int, std::uint32_t P) { N += P != Colour; });
    return N;
}

inline bool All(const Image& Img, const Rect& R, std::uint32_t Colour)
{
    return !Img.Pixels.empty() && CountNot(Img, R, Colour) == 0;
}

// The bounding box of the pixels in R that are not Bg (empty if none).
inline Rect InkBox(const Image& Img, const Rect& R, std::uint32_t Bg = Background)
{
    Rect B{R.Right, R.Bottom, R.Left, R.Top};
    ForEachPixel(Img, R, [&](int X, int Y, std::uint32_t P) {
        if (P == Bg) return;
        B.Left = std::min(B.Left, X), B.Top = std::min(B.Top, Y);
        B.Right = std::max(B.Right, X + 1), B.Bottom = std::max(B.Bottom, Y + 1);
    });
    return B.Empty() ? Rect{} : B;
}

// The most frequent colour in R other than Bg: for a glyph, its ink colour (full coverage).
inline std::optional<std::uint32_t> InkColour(const Image& Img, const Rect& R, std::uint32_t Bg = Background)
{
    std::map<std::uint32_t, int> Counts;
    ForEachPixel(Img, R, [&](int, int, std::uint32_t P) {
        if (P != Bg) ++Counts[P];
    });
    std::optional<std::uint32_t> Best;
    int Most = 0;
    for (auto [Colour, N] : Counts)
        if (N > Most) Best = Colour, Most = N;
    return Best;
}

inline std::vector<Point> PixelsOf(const Image& Img, const Rect& R, std::uint32_t Colour)
{
    std::vector<Point> Out;
    ForEachPixel(Img, R, [&](int X, int Y, std::uint32_t P) {
        if (P == Colour) Out.push_back({X, Y});
    });
    return Out;
}

// A point on tile N: across, the middle of its ink (a narrow letter like I is only ~9 px wide);
// down, 15 px into it, above the next tile.
inline Point Grip(const Image& Img, int N, std::uint32_t Form = Background)
{
    Rect Ink = InkBox(Img, OwnBand(N), Form);
    return {(Ink.Left + Ink.Right) / 2, tiles::Top(N) + 15};
}

// Whether A's rectangle Ra equals B's rectangle of the same size at (Bx, By), pixel for pixel.
inline bool SameRegion(const Image& A, const Rect& Ra, const Image& B, int Bx, int By)
{
    if (A.Pixels.empty() || B.Pixels.empty()) return false;
    for (int Y = Ra.Top; Y < Ra.Bottom; ++Y)
        for (int X = Ra.Left; X < Ra.Right; ++X) {
            int X2 = Bx + X - Ra.Left, Y2 = By + Y - Ra.Top;
            if (!A.Contains(X, Y) || !B.Contains(X2, Y2) || A.At(X, Y) != B.At(X2, Y2)) return false;
        }
    return true;
}

}  // namespace e2e
