// How the binary form stream is laid out: what its reader takes and the converter in tools/ writes.
#pragma once

#include <cstddef>

namespace FormStreamFormat {

// The stream's first four bytes.
inline constexpr char Signature[] = "TPF0";
inline constexpr std::size_t SignatureLength = 4;

// The byte before each value says what follows; a zero byte also ends a property list and a child list.
enum TValueTag : unsigned char {
    vaNull = 0,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,  // a short string: one length byte, then the bytes
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,
    vaLString = 12,  // a four-byte little-endian length, then the bytes
    vaInt64 = 19,
};

// Objects nest at most this many levels, the outermost one being the first: the reader recurses per
// object, and the bound keeps hostile input from exhausting its stack.
inline constexpr int MaxObjectDepth = 32;

// The longest name or short string: its length is one byte.
inline constexpr std::size_t MaxShortLength = 255;

}  // namespace FormStreamFormat
