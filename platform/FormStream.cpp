// Parsing the binary form stream: signature, then one object with its properties and children.
#include "platform/FormStream.h"

#include <cstring>

#include "platform/FormStreamFormat.h"
#include "platform/SysUtils.h"

namespace {

using namespace FormStreamFormat;

// One forward pass over the stream: FPos only grows, each reader checks what is left before
// touching it, and FPath follows the object and property being read so that Fail can put the place
// in front of its message. ReadRoot drives it and is meant to run once per parser.
class TStreamParser {
public:
    TStreamParser(std::span<const unsigned char> Data, const std::string& Source) : FData(Data), FPath(Source) {}

    TStreamObject ReadRoot()
    {
        // The length is tested first, so memcmp never reads past a stream shorter than the
        // signature.
        if (FData.size() < SignatureLength || std::memcmp(FData.data(), Signature, SignatureLength) != 0)
            Fail(": not a form stream (the signature " + std::string(Signature) + " is missing)");
        FPos = SignatureLength;
        TStreamObject Root = ReadObject(1);
        // ReadObject has put FPath back to the source's name; the complaint about trailing bytes
        // should name the root object instead.
        FPath = Root.Name;
        if (FPos != FData.size())
            Fail(": " + std::to_string(FData.size() - FPos) + " unexpected bytes after the end of the object");
        return Root;
    }

private:
    [[noreturn]] void Fail(const std::string& What) const { throw EReadError(FPath + What); }
    [[noreturn]] void Truncated() const { Fail(": the stream ends too early"); }

    unsigned char Byte()
    {
        if (FPos >= FData.size()) Truncated();
        return FData[FPos++];
    }

    std::uint64_t Unsigned(int Bytes)
    {
        // FPos never passes the end, so this subtraction cannot wrap, whereas FPos plus a large
        // count could.
        if (FData.size() - FPos < static_cast<std::size_t>(Bytes)) Truncated();
        std::uint64_t V = 0;
        // Lowest byte first: 34 12 gives 0x1234.
        for (int I = 0; I < Bytes; ++I) V |= std::uint64_t{FData[FPos++]} << (8 * I);
        return V;
    }

    std::string Bytes(std::size_t Count)
    {
        if (FData.size() - FPos < Count) Truncated();
        std::string S(reinterpret_cast<const char*>(FData.data() + FPos), Count);
        FPos += Count;
        return S;
    }

    std::string ShortString() { return Bytes(Byte()); }

    // Reads class name, object name, properties up to an empty name, then children up to a zero
    // byte, calling itself for each child. The level is checked before anything is read, which
    // bounds the recursion.
    TStreamObject ReadObject(int Level)
    {
        if (Level > MaxObjectDepth) Fail(": objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
        std::string Outer = FPath;
        TStreamObject Obj;
        Obj.ClassName = ShortString();
        Obj.Name = ShortString();
        // Only the outermost object can fail here: for a child, a zero length byte has already
        // been taken as the end of the list. FPath still names the source at this point.
        if (Obj.ClassName.empty()) Fail(": an object without a class name");
        // The root drops the source's name, so a child reads as Form1.Panel1.
        FPath = Level == 1 ? Obj.Name : Outer + "." + Obj.Name;
        std::string ObjectPath = FPath;
        for (;;) {
            // Without this, a break inside the next property's name would be blamed on the
            // property before it.
            FPath = ObjectPath;
            std::string Name = ShortString();
            if (Name.empty()) break;
            FPath = ObjectPath + "." + Name;
            Obj.Properties.push_back({Name, ReadValue()});
        }
        FPath = ObjectPath;
        while (Peek() != vaNull) Obj.Children.push_back(ReadObject(Level + 1));
        // Peek left the closing zero unread; step over it so the parent continues at its next
        // child or its own end.
        ++FPos;
        FPath = Outer;
        return Obj;
    }

    unsigned char Peek() const
    {
        if (FPos >= FData.size()) Truncated();
        return FData[FPos];
    }

    TValue ReadValue()
    {
        TValue V;
        unsigned char Tag = Byte();
        // The bare names are the stream's tags, the qualified ones the kinds kept in memory. They
        // share names but not numbers: vaString is 6 in the stream and 1 in TValue. The integer
        // cases leave Type at its default, vaInt.
        switch (Tag) {
            // Sign extension by hand: 0xFF becomes 0x7F, and 127 - 128 is -1; 0x05 becomes 0x85,
            // and 133 - 128 is 5.
            case vaInt8: V.Int = static_cast<std::int64_t>(Unsigned(1) ^ 0x80) - 0x80; break;
            case vaInt16: V.Int = static_cast<std::int16_t>(Unsigned(2)); break;
            case vaInt32: V.Int = static_cast<std::int32_t>(Unsigned(4)); break;
            case vaInt64: V.Int = static_cast<std::int64_t>(Unsigned(8)); break;
            case vaString: V.Type = TValue::vaString, V.Str = ShortString(); break;
            case vaLString: {
                // The length may claim up to 4 GB; Bytes compares it with what is left before it
                // allocates the string.
                std::uint64_t Length = Unsigned(4);
                V.Type = TValue::vaString;
                V.Str = Bytes(static_cast<std::size_t>(Length));
                break;
            }
            case vaIdent:
                V.Type = TValue::vaIdent, V.Str = ShortString();
                if (V.Str.empty()) Fail(": an empty identifier");
                break;
            case vaFalse: V.Type = TValue::vaFalse; break;
            case vaTrue: V.Type = TValue::vaTrue; break;
            case vaSet:
                V.Type = TValue::vaSet;
                // An empty string ends the members, so an empty set is a single zero byte after
                // the tag. Order and duplicates are kept.
                for (std::string M = ShortString(); !M.empty(); M = ShortString()) V.Members.push_back(M);
                break;
            default: Fail(": unknown value tag " + std::to_string(Tag));
        }
        return V;
    }

    // A view only: the caller's bytes must outlive the parser. The returned tree holds its own
    // copies.
    std::span<const unsigned char> FData;
    std::size_t FPos = 0;
    std::string FPath;
};

}  // namespace

const char* TValue::TypeName() const
{
    switch (Type) {
        case vaInt: return "integer";
        case vaString: return "string";
        case vaIdent: return "identifier";
        case vaFalse:
        case vaTrue: return "boolean";
        case vaSet: return "set";
    }
    return "value";
}

TStreamObject ReadFormStream(std::span<const unsigned char> Data, const std::string& Source)
{
    return TStreamParser(Data, Source).ReadRoot();
}
