// The D-Bus reader against bytes worked out by hand: what reads, and what a bus or a peer could
// send that must not (a text without its NUL, a length past the end), in both byte orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/atspi/DBusMessage.h"

namespace {

enum TWhat { String, Signature };

struct TTextCase {
    const char* Name;
    TWhat What;
    bool BigEndian;
    std::vector<std::uint8_t> Bytes;  // the reader sees all but the last byte, a 0 past its end
    bool Reads;
    std::string_view Want;
};

const TTextCase TextCases[] = {
    {"a string", String, false, {3, 0, 0, 0, 'a', 'b', 'c', 0, 0}, true, "abc"},
    {"a big-endian string", String, true, {0, 0, 0, 3, 'a', 'b', 'c', 0, 0}, true, "abc"},
    {"an empty string", String, false, {0, 0, 0, 0, 0, 0}, true, ""},
    {"a string whose NUL is another byte", String, false, {3, 0, 0, 0, 'a', 'b', 'c', 'd', 0}, false, ""},
    {"a string that ends where the data does, without its NUL",
     String,
     false,
     {3, 0, 0, 0, 'a', 'b', 'c', 0},
     false,
     ""},
    {"a string's length one past the data", String, false, {4, 0, 0, 0, 'a', 'b', 'c', 0, 0}, false, ""},
    {"a string's length far past the data", String, false, {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, 0}, false, ""},
    {"a big-endian length read little-endian", String, false, {0, 0, 0, 3, 'a', 'b', 'c', 0, 0}, false, ""},
    {"a string's length cut short", String, false, {3, 0, 0, 0}, false, ""},
    {"a signature", Signature, false, {2, 'a', 's', 0, 0}, true, "as"},
    {"an empty signature", Signature, false, {0, 0, 0}, true, ""},
    {"a signature whose NUL is another byte", Signature, false, {1, 'b', 'b', 0}, false, ""},
    {"a signature that ends where the data does, without its NUL", Signature, false, {1, 'b', 0}, false, ""},
    {"a signature's length past the data", Signature, false, {5, 'b', 0, 0}, false, ""},
};

struct TSkipCase {
    const char* Name;
    std::string_view Signature;
    std::vector<std::uint8_t> Bytes;
    bool Reads;
    std::size_t End;  // where the reader stands after the values, when they read
};

const TSkipCase SkipCases[] = {
    {"a byte", "y", {7}, true, 1},
    {"a byte, then an int16 on its 2", "yn", {1, 0, 2, 0}, true, 4},
    {"padding that is not zero", "yn", {1, 9, 2, 0}, false, 0},
    {"a byte, then an int64 on its 8", "yx", {1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, true, 16},
    {"an int64 cut short", "yx", {1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}, false, 0},
    {"a boolean", "b", {1, 0, 0, 0}, true, 4},
    {"two strings in an array", "as", {14, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 1, 0, 0, 0, 'b', 0}, true, 18},
    {"an array whose length ends inside an element",
     "as",
     {10, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 1, 0, 0, 0, 'b', 0},
     false,
     0},
    {"an array whose length is past the data", "as", {30, 0, 0, 0, 1, 0, 0, 0, 'a', 0}, false, 0},
    {"an empty dictionary, its elements on 8", "a{sv}", {0, 0, 0, 0, 0, 0, 0, 0}, true, 8},
    {"a variant holding an int32", "v", {1, 'i', 0, 0, 5, 0, 0, 0}, true, 8},
    {"a variant holding two types", "v", {2, 'i', 'i', 0, 5, 0, 0, 0, 6, 0, 0, 0}, false, 0},
    {"a struct of a byte and a uint32", "(yu)", {1, 0, 0, 0, 2, 0, 0, 0}, true, 8},
    {"a byte, then a struct on its 8", "y(yu)", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, true, 16},
    {"a type that is none", "z", {0, 0, 0, 0}, false, 0},
    {"an array of nothing", "a", {0, 0, 0, 0}, false, 0},
};

// A method call to path "/", member "Ping", serial 1, no body: 48 bytes.
std::vector<std::uint8_t> Ping()
{
    return {
        'l', 1,   0,   1,    // little-endian, a method call, no flags, version 1
        0,   0,   0,   0,    // the body's length
        1,   0,   0,   0,    // the serial
        29,  0,   0,   0,    // the header fields' length: from 16 to 45
        1,   1,   'o', 0,    // 16: the path, signature "o"
        1,   0,   0,   0,    // 20: its length
        '/', 0,   0,   0,    // 24: "/" and its NUL, then padding to the next field's 8
        0,   0,   0,   0,    // 28
        3,   1,   's', 0,    // 32: the member, signature "s"
        4,   0,   0,   0,    // 36: its length
        'P', 'i', 'n', 'g',  // 40
        0,   0,   0,   0,    // 44: the NUL, then padding to the body's 8
    };
}

}  // namespace

TEST(DBusReaderTest, TextsReadOnlyWhenTheirBytesAndTheirNulAreThere)
{
    for (const TTextCase& C : TextCases) {
        SCOPED_TRACE(C.Name);
        TDBusReader R(C.Bytes.data(), C.Bytes.size() - 1, C.BigEndian);
        const std::string_view Got = C.What == String ? R.String() : R.Signature();
        EXPECT_EQ(R.Ok(), C.Reads);
        EXPECT_EQ(Got, C.Want);
        if (C.Reads) continue;
        // Once failed, the reader stays failed and gives nothing more.
        EXPECT_EQ(R.Byte(), 0);
        EXPECT_EQ(R.String(), "");
        EXPECT_FALSE(R.Ok());
    }
}

TEST(DBusReaderTest, ValuesAreSkippedWholeAndOnlyWhenWellFormed)
{
    for (const TSkipCase& C : SkipCases) {
        SCOPED_TRACE(C.Name);
        TDBusReader R(C.Bytes.data(), C.Bytes.size(), false);
        std::string_view Sig = C.Signature;
        while (R.Ok() && !Sig.empty()) R.Skip(Sig);
        EXPECT_EQ(R.Ok(), C.Reads);
        if (C.Reads) {
            EXPECT_EQ(R.Pos(), C.End);
        }
    }
}

TEST(DBusReaderTest, VariantsNestedTooDeepAreRefused)
{
    // Each level a variant whose signature is "v"; the innermost holds a byte.
    auto Nested = [](int Levels) {
        std::vector<std::uint8_t> Bytes;
        for (int I = 0; I < Levels; ++I) Bytes.insert(Bytes.end(), {1, 'v', 0});
        Bytes.insert(Bytes.end(), {1, 'y', 0, 7});
        return Bytes;
    };
    for (const auto& [Levels, Reads] : {std::pair{60, true}, std::pair{70, false}}) {
        SCOPED_TRACE(Levels);
        const std::vector<std::uint8_t> Bytes = Nested(Levels);
        TDBusReader R(Bytes.data(), Bytes.size(), false);
        std::string_view Sig = "v";
        R.Skip(Sig);
        EXPECT_EQ(R.Ok(), Reads);
        if (Reads) {
            EXPECT_EQ(R.Pos(), Bytes.size());
        }
    }
}

TEST(DBusReaderTest, AHeaderReadsAndEachBrokenTextInItIsRefused)
{
    const std::vector<std::uint8_t> Good = Ping();
    ASSERT_EQ(Good.size(), 48u);
    TDBusHeader H;
    std::size_t BodyOffset = 0;
    bool BigEndian = true;
    ASSERT_TRUE(ReadDBusHeader(Good.data(), Good.size(), H, BodyOffset, BigEndian));
    EXPECT_EQ(H.Type, TDBusType::MethodCall);
    EXPECT_EQ(H.Serial, 1u);
    EXPECT_EQ(H.Path, "/");
    EXPECT_EQ(H.Member, "Ping");
    EXPECT_EQ(H.Interface, "");
    EXPECT_EQ(BodyOffset, 48u);
    EXPECT_FALSE(BigEndian);

    const struct {
        const char* Name;
        std::size_t At;
        std::uint8_t Byte;
    } Breaks[] = {
        {"the member's NUL", 44, 'x'},
        {"the path's NUL", 25, '/'},
        {"the member's length past the header", 36, 32},
        {"the path's length past the header", 20, 200},
        {"the member's signature's NUL", 35, 's'},
        {"the path's signature said to be two long", 17, 2},
    };
    for (const auto& B : Breaks) {
        SCOPED_TRACE(B.Name);
        std::vector<std::uint8_t> Bad = Good;
        Bad[B.At] = B.Byte;
        EXPECT_FALSE(ReadDBusHeader(Bad.data(), Bad.size(), H, BodyOffset, BigEndian));
    }
}
