// D-Bus messages on the wire: writing one into a buffer, and reading one that has arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class TDBusType : std::uint8_t { MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

constexpr std::uint8_t DBusNoReplyExpected = 0x1;
// A call that must not start a service only to answer it.
constexpr std::uint8_t DBusNoAutoStart = 0x2;

// What a message's header says; the views point into the buffer it was read from.
struct TDBusHeader {
    TDBusType Type = TDBusType::MethodCall;
    std::uint8_t Flags = 0;
    std::uint32_t Serial = 0;
    std::uint32_t ReplySerial = 0;
    std::string_view Path, Interface, Member, ErrorName, Destination, Sender, Signature;
};

// Appends values in the wire's little-endian form, each aligned as the format requires. Alignment
// counts from where the writer started, the start of the message.
class TDBusWriter {
public:
    explicit TDBusWriter(std::vector<std::uint8_t>& Out) : FOut(Out), FBase(Out.size()) {}
    void Align(std::size_t N);
    void Byte(std::uint8_t V) { FOut.push_back(V); }
    void Bool(bool V) { Uint32(V ? 1 : 0); }
    void Int16(std::int16_t V);
    void Int32(std::int32_t V) { Uint32(static_cast<std::uint32_t>(V)); }
    void Uint32(std::uint32_t V);
    void Double(double V);
    void String(std::string_view S);  // also an object path
    void Signature(std::string_view S);
    // A struct or dict entry starts on 8 bytes.
    void BeginStruct() { Align(8); }
    // Where an array's length goes and where its elements start.
    struct TArrayMark {
        std::size_t LengthAt, Start;
    };
    // ElementAlign is the alignment of the element type.
    TArrayMark BeginArray(std::size_t ElementAlign);
    void EndArray(TArrayMark Mark);
    std::size_t Size() const { return FOut.size() - FBase; }
    std::size_t Base() const { return FBase; }

private:
    std::vector<std::uint8_t>& FOut;
    std::size_t FBase;
};

// Writes a whole message: the header with its fields, then the body the caller writes, then
// Finish patches the body's length in.
class TDBusMessageWriter {
public:
    TDBusMessageWriter(std::vector<std::uint8_t>& Out, const TDBusHeader& Header);
    TDBusWriter& Body() { return FWriter; }
    void Finish();

private:
    std::vector<std::uint8_t>& FOut;
    TDBusWriter FWriter;
    std::size_t FBodyStart = 0;
};

// Reads values of one message's body (or header) in either byte order; a value past the end or
// malformed makes the reader fail, and every later read gives zeros and empty strings.
class TDBusReader {
public:
    // Data starts at a position that is Offset bytes into the message, for alignment.
    TDBusReader(const std::uint8_t* Data, std::size_t Size, bool BigEndian, std::size_t Offset = 0)
        : FData(Data), FSize(Size), FBigEndian(BigEndian), FOffset(Offset)
    {
    }
    bool Ok() const { return FOk; }
    bool AtEnd() const { return FPos >= FSize; }
    std::size_t Pos() const { return FPos; }
    void Align(std::size_t N);
    std::uint8_t Byte();
    bool Bool() { return Uint32() != 0; }
    std::int32_t Int32() { return static_cast<std::int32_t>(Uint32()); }
    std::uint32_t Uint32();
    std::string_view String();
    std::string_view Signature();
    // The end of an array whose elements follow, aligned for them: read while Pos() < the end.
    std::size_t BeginArray(std::size_t ElementAlign);
    // Skips one complete value of the type at the front of Sig, and takes it off Sig.
    void Skip(std::string_view& Sig);
    void Fail() { FOk = false; }

private:
    bool Take(std::size_t N);
    // Length bytes and the NUL that must follow them: a string's or a signature's text.
    std::string_view Text(std::size_t Length);
    const std::uint8_t* FData;
    std::size_t FSize;
    bool FBigEndian;
    std::size_t FOffset;
    std::size_t FPos = 0;
    bool FOk = true;
    int FDepth = 0;
};

// The alignment of the type whose code is C.
std::size_t DBusAlignment(char C);

// How long the message at the front of Data is, once its first 16 bytes are there; 0 while they
// are not; SIZE_MAX when they cannot start a message.
std::size_t DBusMessageLength(const std::uint8_t* Data, std::size_t Size);

// Reads the header of one complete message; the body follows at BodyOffset. False when malformed.
bool ReadDBusHeader(const std::uint8_t* Data, std::size_t Size, TDBusHeader& Header, std::size_t& BodyOffset,
                    bool& BigEndian);
