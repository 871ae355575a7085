// D-Bus messages on the wire: version 1 of the marshalling format, little-endian as we write it.
#include "platform/atspi/DBusMessage.h"

#include <cstdint>
#include <cstring>

namespace {

// Builds outgoing D-Bus messages in a growing byte buffer and checks and decodes incoming ones in
// place. When writing, lengths are not known in advance, so zeros go in first and are patched once
// the array or body is complete. When reading, bounds checks go through one function, and the
// first failure sticks, so callers may read several values and test Ok() once. For arriving bytes,
// DBusMessageLength finds where a message ends, then ReadDBusHeader takes exactly that many bytes
// and yields views into them, not copies.
constexpr std::size_t MaxMessage = std::size_t(1) << 27;  // what a bus accepts at most
constexpr int MaxDepth = 64;                              // nesting of containers

enum THeaderField : std::uint8_t {
    hfPath = 1,
    hfInterface = 2,
    hfMember = 3,
    hfErrorName = 4,
    hfReplySerial = 5,
    hfDestination = 6,
    hfSender = 7,
    hfSignature = 8,
};

// Assembling single bytes works at an unaligned address and on a host of either byte order. The
// bytes 01 00 00 00 give 1 as little-endian and 16777216 as big-endian.
std::uint32_t Read32(const std::uint8_t* P, bool BigEndian)
{
    return BigEndian ? (std::uint32_t(P[0]) << 24 | std::uint32_t(P[1]) << 16 | std::uint32_t(P[2]) << 8 | P[3])
                     : (std::uint32_t(P[3]) << 24 | std::uint32_t(P[2]) << 16 | std::uint32_t(P[1]) << 8 | P[0]);
}

}  // namespace

// Skip also uses this as the size of fixed-size values, so those entries must stay equal to the
// type's width.
std::size_t DBusAlignment(char C)
{
    switch (C) {
        case 'y':
        case 'g':
        case 'v': return 1;
        case 'n':
        case 'q': return 2;
        case 'x':
        case 't':
        case 'd':
        case '(':
        case '{': return 8;
        default: return 4;  // b i u s o a h
    }
}

void TDBusWriter::Align(std::size_t N)
{
    while ((FOut.size() - FBase) % N != 0) FOut.push_back(0);
}

void TDBusWriter::Int16(std::int16_t V)
{
    Align(2);
    auto U = static_cast<std::uint16_t>(V);
    FOut.push_back(static_cast<std::uint8_t>(U));
    FOut.push_back(static_cast<std::uint8_t>(U >> 8));
}

void TDBusWriter::Uint32(std::uint32_t V)
{
    Align(4);
    for (int I = 0; I < 4; ++I) FOut.push_back(static_cast<std::uint8_t>(V >> (8 * I)));
}

void TDBusWriter::Double(double V)
{
    Align(8);
    std::uint64_t U;
    std::memcpy(&U, &V, sizeof U);
    for (int I = 0; I < 8; ++I) FOut.push_back(static_cast<std::uint8_t>(U >> (8 * I)));
}

// The length leaves out the closing NUL: "ab" becomes 2 0 0 0 'a' 'b' 0.
void TDBusWriter::String(std::string_view S)
{
    Uint32(static_cast<std::uint32_t>(S.size()));
    FOut.insert(FOut.end(), S.begin(), S.end());
    FOut.push_back(0);
}

// The length is a single byte with no alignment, so S must be no longer than 255 bytes.
void TDBusWriter::Signature(std::string_view S)
{
    FOut.push_back(static_cast<std::uint8_t>(S.size()));
    FOut.insert(FOut.end(), S.begin(), S.end());
    FOut.push_back(0);
}

TDBusWriter::TArrayMark TDBusWriter::BeginArray(std::size_t ElementAlign)
{
    Uint32(0);
    // The mark holds offsets, not pointers, because the buffer may move as elements are added. The
    // length's place is taken after Uint32 has aligned itself.
    TArrayMark Mark{FOut.size() - 4, 0};
    Align(ElementAlign);
    // Padding before the first element does not count towards the length, so Start is taken after
    // it. With the length at 16 to 19 and 8-byte elements, Start is 24.
    Mark.Start = FOut.size();
    return Mark;
}

void TDBusWriter::EndArray(TArrayMark Mark)
{
    const auto Length = static_cast<std::uint32_t>(FOut.size() - Mark.Start);
    for (int I = 0; I < 4; ++I)
        FOut[Mark.LengthAt + static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(Length >> (8 * I));
}

TDBusMessageWriter::TDBusMessageWriter(std::vector<std::uint8_t>& Out, const TDBusHeader& H) : FOut(Out), FWriter(Out)
{
    TDBusWriter& W = FWriter;
    W.Byte('l');
    W.Byte(static_cast<std::uint8_t>(H.Type));
    W.Byte(H.Flags);
    W.Byte(1);
    W.Uint32(0);  // the body's length, patched by Finish
    W.Uint32(H.Serial);
    auto Fields = W.BeginArray(8);
    auto Text = [&W](std::uint8_t Code, char Type, std::string_view Value) {
        // An empty value means the field is absent, so nothing is written, not even the struct's
        // padding.
        if (Value.empty()) return;
        W.BeginStruct();
        W.Byte(Code);
        // The second, zero element ends the string, as the conversion to a view looks for a NUL.
        const char Sig[2] = {Type, 0};
        W.Signature(Sig);
        if (Type == 'g')
            W.Signature(Value);
        else
            W.String(Value);
    };
    Text(hfPath, 'o', H.Path);
    Text(hfInterface, 's', H.Interface);
    Text(hfMember, 's', H.Member);
    Text(hfErrorName, 's', H.ErrorName);
    // Zero is no valid serial, so it stands for "not a reply".
    if (H.ReplySerial != 0) {
        W.BeginStruct();
        W.Byte(hfReplySerial);
        W.Signature("u");
        W.Uint32(H.ReplySerial);
    }
    Text(hfDestination, 's', H.Destination);
    Text(hfSignature, 'g', H.Signature);
    W.EndArray(Fields);
    // The header is padded to 8 bytes even when no body follows. This comes after EndArray,
    // because the padding belongs neither to the field array nor to the body.
    W.Align(8);
    FBodyStart = W.Size();
}

void TDBusMessageWriter::Finish()
{
    const auto Length = static_cast<std::uint32_t>(FWriter.Size() - FBodyStart);
    // The body's length sits 4 bytes into the message, after the four single bytes. Base() is
    // added because the buffer may already hold other data before this message.
    for (int I = 0; I < 4; ++I)
        FOut[FWriter.Base() + 4 + static_cast<std::size_t>(I)] = static_cast<std::uint8_t>(Length >> (8 * I));
}

// Only checks that N bytes remain; the caller advances. FPos never passes FSize, so the
// subtraction cannot wrap, whereas FPos + N could. Failure moves to the end, which also stops
// loops that compare positions.
bool TDBusReader::Take(std::size_t N)
{
    if (!FOk || N > FSize - FPos) {
        FOk = false;
        FPos = FSize;
        return false;
    }
    return true;
}

void TDBusReader::Align(std::size_t N)
{
    // The outer remainder turns a full N into 0 when already aligned. At position 13 with N = 4
    // the padding is (4 - 1) % 4 = 3. FOffset counts because alignment runs from the message's
    // start, not the body's.
    const std::size_t Pad = (N - (FOffset + FPos) % N) % N;
    if (!Take(Pad)) return;
    for (std::size_t I = 0; I < Pad; ++I)
        if (FData[FPos + I] != 0) FOk = false;
    FPos += Pad;
}

std::uint8_t TDBusReader::Byte()
{
    if (!Take(1)) return 0;
    return FData[FPos++];
}

std::uint32_t TDBusReader::Uint32()
{
    Align(4);
    if (!Take(4)) return 0;
    std::uint32_t V = Read32(FData + FPos, FBigEndian);
    FPos += 4;
    return V;
}

std::string_view TDBusReader::String() { return Text(Uint32()); }

std::string_view TDBusReader::Signature() { return Text(Byte()); }

std::string_view TDBusReader::Text(std::size_t Length)
{
    // Take must come first: it keeps the test for the NUL inside the buffer.
    if (!Take(Length + 1) || FData[FPos + Length] != 0) {
        FOk = false;
        return {};
    }
    std::string_view S(reinterpret_cast<const char*>(FData + FPos), Length);
    FPos += Length + 1;
    return S;
}

std::size_t TDBusReader::BeginArray(std::size_t ElementAlign)
{
    std::uint32_t Length = Uint32();
    Align(ElementAlign);
    // On failure the returned end equals the current position, so a caller's loop up to it does
    // not run.
    if (!Take(Length)) return FPos;
    return FPos + Length;
}

namespace {

// The length of the single complete type at the front of Sig; 0 when there is none.
std::size_t SingleType(std::string_view Sig)
{
    if (Sig.empty()) return 0;
    if (Sig[0] == 'a') {
        // An array's type includes its element's. For "a{sv}i" the entry "{sv}" is 4 long, so the
        // result is 5 and the "i" is left.
        std::size_t Element = SingleType(Sig.substr(1));
        return Element ? 1 + Element : 0;
    }
    if (Sig[0] == '(' || Sig[0] == '{') {
        const char Close = Sig[0] == '(' ? ')' : '}';
        std::size_t I = 1;
        while (I < Sig.size() && Sig[I] != Close) {
            std::size_t N = SingleType(Sig.substr(I));
            if (N == 0) return 0;
            I += N;
        }
        // Needs the closing bracket and at least one member, so "()" is refused.
        return I < Sig.size() && I > 1 ? I + 1 : 0;
    }
    return std::strchr("ybnqiuxtdsogvh", Sig[0]) ? 1 : 0;
}

}  // namespace

void TDBusReader::Skip(std::string_view& Sig)
{
    const std::size_t N = SingleType(Sig);
    // Variants carry their signatures in the data, so the outer signature's length does not limit
    // the recursion; this depth does. Clearing Sig ends loops that run until it is empty.
    if (N == 0 || FDepth >= MaxDepth) {
        FOk = false;
        Sig = {};
        return;
    }
    const std::string_view Type = Sig.substr(0, N);
    Sig.remove_prefix(N);
    ++FDepth;
    switch (Type[0]) {
        case 's':
        case 'o': String(); break;
        case 'g': Signature(); break;
        case 'v': {
            std::string_view Inner = Signature();
            // A variant holds exactly one complete type. The empty signature needs its own test,
            // since 0 equals its size.
            if (SingleType(Inner) != Inner.size() || Inner.empty()) {
                FOk = false;
                break;
            }
            Skip(Inner);
            break;
        }
        case 'a': {
            const std::string_view Element = Type.substr(1);
            const std::size_t End = BeginArray(DBusAlignment(Element[0]));
            while (FOk && FPos < End) {
                // Skip consumes the signature it is given, so each element starts from a fresh
                // copy.
                std::string_view E = Element;
                Skip(E);
            }
            // An element that runs past the array's stated end makes the whole value malformed.
            if (FPos != End) FOk = false;
            break;
        }
        case '(':
        case '{': {
            Align(8);
            std::string_view Members = Type.substr(1, Type.size() - 2);
            while (FOk && !Members.empty()) Skip(Members);
            break;
        }
        default: {
            // A value of fixed size (y n q b i u h x t d), which is as long as its alignment.
            const std::size_t Size = DBusAlignment(Type[0]);
            Align(Size);
            if (Take(Size)) FPos += Size;
            break;
        }
    }
    --FDepth;
}

std::size_t DBusMessageLength(const std::uint8_t* Data, std::size_t Size)
{
    // The fixed part is 12 bytes, and the field array's length is the next 4.
    if (Size < 16) return 0;
    if ((Data[0] != 'l' && Data[0] != 'B') || Data[3] != 1) return SIZE_MAX;
    const bool Big = Data[0] == 'B';
    const std::size_t Body = Read32(Data + 4, Big), Fields = Read32(Data + 12, Big);
    // Each length is checked before they are added, so the sum cannot overflow even a 32-bit size.
    if (Body > MaxMessage || Fields > MaxMessage) return SIZE_MAX;
    // Fields are rounded up to 8 bytes, the body is not: 109 bytes of fields and a 20-byte body
    // give 128 + 20 = 148.
    const std::size_t Total = ((16 + Fields + 7) & ~std::size_t(7)) + Body;
    return Total > MaxMessage ? SIZE_MAX : Total;
}

// The views in H last only as long as Data. On false, H may be partly filled and must not be used.
bool ReadDBusHeader(const std::uint8_t* Data, std::size_t Size, TDBusHeader& H, std::size_t& BodyOffset,
                    bool& BigEndian)
{
    H = {};
    if (DBusMessageLength(Data, Size) != Size) return false;
    BigEndian = Data[0] == 'B';
    const std::uint8_t Type = Data[1];
    if (Type < 1 || Type > 4) return false;
    H.Type = static_cast<TDBusType>(Type);
    H.Flags = Data[2];
    TDBusReader R(Data, Size, BigEndian);
    R.Byte(), R.Byte(), R.Byte(), R.Byte();
    const std::uint32_t BodyLength = R.Uint32();
    H.Serial = R.Uint32();
    const std::size_t End = R.BeginArray(8);
    while (R.Ok() && R.Pos() < End) {
        R.Align(8);
        const std::uint8_t Code = R.Byte();
        std::string_view Sig = R.Signature();
        auto Text = [&](std::string_view& Field, char Want) {
            // A known field with the wrong type fails the reader, which ends the loop and rejects
            // the message below.
            if (Sig.size() != 1 || Sig[0] != Want) return R.Fail();
            Field = Want == 'g' ? R.Signature() : R.String();
        };
        switch (Code) {
            case hfPath: Text(H.Path, 'o'); break;
            case hfInterface: Text(H.Interface, 's'); break;
            case hfMember: Text(H.Member, 's'); break;
            case hfErrorName: Text(H.ErrorName, 's'); break;
            case hfDestination: Text(H.Destination, 's'); break;
            case hfSender: Text(H.Sender, 's'); break;
            case hfSignature: Text(H.Signature, 'g'); break;
            case hfReplySerial:
                if (Sig != "u") return false;
                H.ReplySerial = R.Uint32();
                break;
            default:
                // Unknown field codes are stepped over, not refused, but their type must be well
                // formed to know how far to go.
                if (SingleType(Sig) != Sig.size() || Sig.empty()) return false;
                R.Skip(Sig);
                break;
        }
    }
    // The last field must end exactly where the array's length says.
    if (!R.Ok() || R.Pos() != End) return false;
    R.Align(8);
    if (!R.Ok() || Size - R.Pos() != BodyLength) return false;
    BodyOffset = R.Pos();
    // A serial of 0 is invalid in D-Bus, and a reply could not refer to it.
    return H.Serial != 0;
}
