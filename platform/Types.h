// Small value types shared by the whole layer: points, rectangles, sets, mouse buttons and keys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Half-open: Left <= x < Right, Top <= y < Bottom.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
    bool Intersects(const TRect& R) const
    {
        // Whether they are apart first: most rectangles tested against another are.
        return Top < R.Bottom && R.Top < Bottom && Left < R.Right && R.Left < Right && !IsEmpty() && !R.IsEmpty();
    }
    TRect Intersection(const TRect& R) const
    {
        TRect I{std::max(Left, R.Left), std::max(Top, R.Top), std::min(Right, R.Right), std::min(Bottom, R.Bottom)};
        return I.IsEmpty() ? TRect{} : I;
    }
    TRect Union(const TRect& R) const
    {
        if (IsEmpty()) return R;
        if (R.IsEmpty()) return *this;
        return {std::min(Left, R.Left), std::min(Top, R.Top), std::max(Right, R.Right), std::max(Bottom, R.Bottom)};
    }
    TRect Offset(int DX, int DY) const { return {Left + DX, Top + DY, Right + DX, Bottom + DY}; }
    bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int Left, int Top, int Width, int Height) { return {Left, Top, Left + Width, Top + Height}; }

// A set of up to 32 members of an enumeration, as the form stream and the mouse messages need.
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Members)
    {
        for (E M : Members) FBits |= Bit(M);
    }
    constexpr bool Contains(E M) const { return (FBits & Bit(M)) != 0; }
    constexpr TSet& Include(E M)
    {
        FBits |= Bit(M);
        return *this;
    }
    constexpr TSet& Exclude(E M)
    {
        FBits &= ~Bit(M);
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr std::uint32_t Bits() const { return FBits; }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr std::uint32_t Bit(E M) { return std::uint32_t{1} << static_cast<unsigned>(M); }
    std::uint32_t FBits = 0;
};

enum TShiftStateMember { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateMember>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
