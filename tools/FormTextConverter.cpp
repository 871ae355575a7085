// Turns the text form of a stored form description into the binary form stream the program loads.
#include "tools/FormTextConverter.h"

#include <cstdint>
#include <limits>

#include "platform/FormStreamFormat.h"

namespace {

using namespace FormStreamFormat;

// Keywords have no kind of their own: "object", "end", "True" and "False" arrive as Identifier and
// are told apart by their text.
enum class TTokenKind { End, Identifier, Integer, String, Symbol };

// Kind says which field counts: Text for identifiers and decoded strings, Value for integers,
// Symbol for punctuation. Line is where the token starts.
struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::string Text;
    std::int64_t Value = 0;
    char Symbol = 0;
    int Line = 1;
};

// Plain ASCII ranges, whatever the locale; a byte above 0x7F outside a string is refused by
// Advance.
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Folds the case of ASCII letters only, so "OBJECT" matches "object" while other bytes must be
// equal.
bool SameText(std::string_view A, std::string_view B)
{
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
        if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
        if (X != Y) return false;
    }
    return true;
}

// Keeps error messages short: a 50-byte name shows its first 40 bytes and "...".
std::string Shortened(const std::string& Name) { return Name.size() <= 40 ? Name : Name.substr(0, 40) + "..."; }

// Shows a printable character in quotes and others by code, in the form the text itself uses. A
// space gives #32, and byte 0xE9 gives #233, not a negative number, thanks to the unsigned cast.
std::string Describe(char C)
{
    auto Code = static_cast<unsigned char>(C);
    if (Code > ' ' && Code < 0x7F) return std::string("'") + C + "'";
    // Appended, not "#" + std::to_string(Code): GCC 12 at -O2 takes that insert for an overlapping
    // copy of absurd length and warns (-Wrestrict) where nothing overlaps.
    std::string Text = "#";
    Text += std::to_string(Code);
    return Text;
}

// A recursive-descent parser with one token of lookahead in FToken. Each Parse method expects
// FToken on its own first token and leaves it on the one after its last. Output is appended to
// FOut while parsing, with no going back; an error throws, so a partial stream never reaches the
// caller.
class TFormTextParser {
public:
    // Keeps a view and a reference, not copies, so both arguments must outlive the parser.
    TFormTextParser(std::string_view Text, const std::string& FileName) : FText(Text), FFileName(FileName) {}

    // Good for one call per parser: the position is not reset and the output is moved out. Exactly
    // one top-level object is accepted.
    std::string Convert()
    {
        Advance();
        if (FToken.Kind == TTokenKind::End) Fail(1, "the text is empty: expected 'object'");
        FOut = Signature;
        ParseObject(1);
        if (FToken.Kind != TTokenKind::End) Fail(FToken.Line, "unexpected text after the final 'end'");
        return std::move(FOut);
    }

private:
    std::string_view FText;
    const std::string& FFileName;
    std::size_t FPos = 0;
    int FLine = 1;
    TToken FToken;
    std::string FOut;

    [[noreturn]] void Fail(int Line, const std::string& Message) { throw EConvertError(FFileName, Line, Message); }

    bool AtEnd() const { return FPos >= FText.size(); }
    // Has no bounds check; call AtEnd first.
    char Current() const { return FText[FPos]; }

    // The only place where FLine goes up, which works because no other token can contain a line
    // break. Counting '\n' alone makes a CR LF pair one line.
    void SkipBlanks()
    {
        while (!AtEnd()) {
            char C = Current();
            if (C == '\n')
                ++FLine;
            else if (C != ' ' && C != '\t' && C != '\r')
                return;
            ++FPos;
        }
    }

    // Replaces FToken with the next token. Callers that still need the old text or line must save
    // them first.
    void Advance()
    {
        SkipBlanks();
        TToken Token;
        if (AtEnd()) {
            // Point at the last thing written rather than at blank lines after it.
            Token.Line = FToken.Line;
            FToken = std::move(Token);
            return;
        }
        Token.Line = FLine;
        char C = Current();
        if (IsLetter(C)) {
            Token.Kind = TTokenKind::Identifier;
            std::size_t Start = FPos;
            while (!AtEnd() && (IsLetter(Current()) || IsDigit(Current()))) ++FPos;
            Token.Text = std::string(FText.substr(Start, FPos - Start));
        } else if (IsDigit(C) || C == '-') {
            Token.Kind = TTokenKind::Integer;
            Token.Value = ReadInteger();
        } else if (C == '\'' || C == '#') {
            Token.Kind = TTokenKind::String;
            Token.Text = ReadString();
        } else if (C == '=' || C == ':' || C == '.' || C == ',' || C == '[' || C == ']' || C == '+') {
            Token.Kind = TTokenKind::Symbol;
            Token.Symbol = C;
            ++FPos;
        } else {
            Fail(FLine, "unexpected character " + Describe(C));
        }
        FToken = std::move(Token);
    }

    // Reads an optional '-' and decimal digits, leaving FPos just after them.
    std::int64_t ReadInteger()
    {
        bool Negative = Current() == '-';
        if (Negative) ++FPos;
        if (AtEnd() || !IsDigit(Current())) Fail(FLine, "expected digits after '-'");
        std::size_t Start = FPos;
        while (!AtEnd() && IsDigit(Current())) ++FPos;
        std::string_view Digits = FText.substr(Start, FPos - Start);
        // Without this check "12ab" would split into a number and a name, and "0x1F" would read as
        // 0.
        if (!AtEnd() && (IsLetter(Current()) || Current() == '.'))
            Fail(FLine, "malformed number starting '" + std::string(Negative ? "-" : "") +
                            Shortened(std::string(Digits)) + "': only decimal integers are supported");

        // The negative side reaches one further: 2^63 against 2^63 - 1.
        const std::uint64_t Limit =
            Negative ? std::uint64_t(1) << 63 : std::uint64_t(std::numeric_limits<std::int64_t>::max());
        std::uint64_t Magnitude = 0;
        for (char D : Digits) {
            auto Digit = static_cast<std::uint64_t>(D - '0');
            // Tested before multiplying, so Magnitude can't overflow. For 9223372036854775808 the
            // last digit is 8: (Limit - 8) / 10 is 922337203685477579, less than the
            // 922337203685477580 read so far, so it is refused; with a minus sign it passes.
            if (Magnitude > (Limit - Digit) / 10)
                Fail(FLine, "integer " + std::string(Negative ? "-" : "") + Shortened(std::string(Digits)) +
                                " is out of the 64-bit range");
            Magnitude = Magnitude * 10 + Digit;
        }
        if (!Negative) return static_cast<std::int64_t>(Magnitude);
        // 2^63 doesn't fit in a signed 64-bit value, so it can't be converted and then negated;
        // the minimum is returned directly.
        return Magnitude == Limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(Magnitude);
    }

    // Quoted runs and #nnn codes written side by side form one string.
    std::string ReadString()
    {
        std::string Result;
        // Each turn takes one #code or one quoted run, so 'It'#39's' gives It's. A blank ends the
        // string; joining further pieces takes a '+', which ParseValue handles.
        while (!AtEnd() && (Current() == '\'' || Current() == '#')) {
            if (Current() == '#') {
                ++FPos;
                if (AtEnd() || !IsDigit(Current())) Fail(FLine, "expected a decimal character code after '#'");
                unsigned Code = 0;
                while (!AtEnd() && IsDigit(Current())) {
                    // Adding stops once the code is past 255, so a long run of digits can't
                    // overflow: 9999 stops at 999. The remaining digits are still consumed.
                    if (Code <= 255) Code = Code * 10 + static_cast<unsigned>(Current() - '0');
                    ++FPos;
                }
                if (Code > 255) Fail(FLine, "character code after '#' is out of the range 0..255");
                // The code becomes one raw byte, with no character set conversion.
                Result += static_cast<char>(Code);
                continue;
            }
            ++FPos;
            for (;;) {
                // A quoted run must close on its own line, so a forgotten quote is reported where
                // it happened.
                if (AtEnd() || Current() == '\n' || Current() == '\r') Fail(FLine, "unterminated string");
                char C = Current();
                ++FPos;
                // A quote ends the run unless another follows at once: 'It''s' gives It's, and
                // '''' gives a single quote.
                if (C != '\'') {
                    Result += C;
                } else if (!AtEnd() && Current() == '\'') {
                    Result += '\'';
                    ++FPos;
                } else {
                    break;
                }
            }
        }
        return Result;
    }

    // Only bare words match; a quoted 'end' is a String token.
    bool IsKeyword(std::string_view Word) const
    {
        return FToken.Kind == TTokenKind::Identifier && SameText(FToken.Text, Word);
    }

    bool IsSymbol(char C) const { return FToken.Kind == TTokenKind::Symbol && FToken.Symbol == C; }

    void WriteByte(unsigned Byte) { FOut += static_cast<char>(Byte & 0xFF); }

    // Lowest byte first, dropping the bits above the given width: 300 in two bytes is 2C 01.
    void WriteLittleEndian(std::uint64_t Value, int Bytes)
    {
        for (int I = 0; I < Bytes; ++I) WriteByte(static_cast<unsigned>(Value >> (8 * I)));
    }

    // One length byte, then the text without a terminator. The length is checked first because
    // WriteByte would silently cut one that doesn't fit.
    void WriteShortString(const std::string& Text, int Line, const char* What)
    {
        if (Text.size() > MaxShortLength)
            Fail(Line, std::string(What) + " '" + Shortened(Text) + "' is longer than " +
                           std::to_string(MaxShortLength) + " bytes");
        WriteByte(static_cast<unsigned>(Text.size()));
        FOut += Text;
    }

    // Picks the narrowest form that holds the value: 127 takes one byte, 128 takes two (80 00),
    // and -128 still takes one.
    void WriteInteger(std::int64_t Value)
    {
        // The low bytes of the two's complement form carry the sign, so -2 in one byte is FE.
        auto Bits = static_cast<std::uint64_t>(Value);
        if (Value >= std::numeric_limits<std::int8_t>::min() && Value <= std::numeric_limits<std::int8_t>::max()) {
            WriteByte(vaInt8);
            WriteLittleEndian(Bits, 1);
        } else if (Value >= std::numeric_limits<std::int16_t>::min() &&
                   Value <= std::numeric_limits<std::int16_t>::max()) {
            WriteByte(vaInt16);
            WriteLittleEndian(Bits, 2);
        } else if (Value >= std::numeric_limits<std::int32_t>::min() &&
                   Value <= std::numeric_limits<std::int32_t>::max()) {
            WriteByte(vaInt32);
            WriteLittleEndian(Bits, 4);
        } else {
            WriteByte(vaInt64);
            WriteLittleEndian(Bits, 8);
        }
    }

    // The marker tells how wide the length is: one byte up to MaxShortLength, four beyond it.
    void WriteString(const std::string& Text, int Line)
    {
        if (Text.size() <= MaxShortLength) {
            WriteByte(vaString);
            WriteByte(static_cast<unsigned>(Text.size()));
        } else {
            if (Text.size() > std::numeric_limits<std::uint32_t>::max()) Fail(Line, "string is longer than 4 GiB");
            WriteByte(vaLString);
            WriteLittleEndian(Text.size(), 4);
        }
        FOut += Text;
    }

    // Writes class name, object name, properties, vaNull, child objects, vaNull. The order in the
    // stream is fixed, so properties must all come before children in the text too.
    void ParseObject(int Level)
    {
        int ObjectLine = FToken.Line;
        if (!IsKeyword("object")) Fail(ObjectLine, "expected 'object'");
        // Checked on entry, before going deeper, so the input can't drive the recursion beyond the
        // limit.
        if (Level > MaxObjectDepth)
            Fail(ObjectLine, "objects are nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
        // The header is one line; reading on past it would take the first property for a name.
        Advance();
        if (FToken.Kind != TTokenKind::Identifier || FToken.Line != ObjectLine)
            Fail(ObjectLine, "expected an object name after 'object'");
        std::string Name = FToken.Text;
        Advance();
        if (!IsSymbol(':') || FToken.Line != ObjectLine)
            Fail(ObjectLine, "expected ':' after object name '" + Shortened(Name) + "'");
        Advance();
        if (FToken.Kind != TTokenKind::Identifier || FToken.Line != ObjectLine)
            Fail(ObjectLine, "expected a class name after '" + Shortened(Name) + ":'");
        // The text gives the name first and the stream the class first: "object Form1: TForm1"
        // writes TForm1, then Form1. That is why Name was held back.
        WriteShortString(FToken.Text, ObjectLine, "class name");
        WriteShortString(Name, ObjectLine, "object name");
        Advance();

        while (FToken.Kind == TTokenKind::Identifier && !IsKeyword("object") && !IsKeyword("end")) ParseProperty();
        // Written even when the list before it is empty; an object with no properties and no
        // children ends in two of these.
        WriteByte(vaNull);
        while (IsKeyword("object")) ParseObject(Level + 1);
        WriteByte(vaNull);

        // The checks go from the most specific cause to the general one. An identifier left here
        // that isn't "end" can only be a property placed after a child object.
        if (FToken.Kind == TTokenKind::End) Fail(FToken.Line, "missing 'end' of object '" + Shortened(Name) + "'");
        if (FToken.Kind == TTokenKind::Identifier && !IsKeyword("end"))
            Fail(FToken.Line, "property '" + Shortened(FToken.Text) + "' must come before the child objects");
        if (!IsKeyword("end"))
            Fail(FToken.Line, "expected a property name, 'object' or 'end' in object '" + Shortened(Name) + "'");
        Advance();
    }

    // A dotted name is joined and written as one string, so Font.Height is a single property name
    // in the stream.
    void ParseProperty()
    {
        std::string Name = FToken.Text;
        int NameLine = FToken.Line;
        Advance();
        while (IsSymbol('.')) {
            Advance();
            if (FToken.Kind != TTokenKind::Identifier)
                Fail(NameLine, "expected a name after '" + Shortened(Name) + ".'");
            Name += '.';
            Name += FToken.Text;
            Advance();
        }
        // Reported at the name's line, since the token found instead may be on a later one.
        if (!IsSymbol('=')) Fail(NameLine, "expected '=' after property name '" + Shortened(Name) + "'");
        int EqualsLine = FToken.Line;
        WriteShortString(Name, NameLine, "property name");
        Advance();
        // The value must start on the line of the '='. Otherwise an empty "Caption =" followed by
        // "Left = 5" would take Left as the caption's value.
        if (FToken.Kind == TTokenKind::End || FToken.Line != EqualsLine)
            Fail(EqualsLine, "expected a value after '=' for property '" + Shortened(Name) + "'");
        ParseValue(Name);
    }

    void ParseValue(const std::string& Name)
    {
        switch (FToken.Kind) {
            case TTokenKind::Integer:
                WriteInteger(FToken.Value);
                Advance();
                return;
            case TTokenKind::String: {
                // The string and its line are saved before Advance replaces the token.
                std::string Text = std::move(FToken.Text);
                int Line = FToken.Line;
                Advance();
                // The next piece may be on another line. The pieces are joined before writing,
                // because the total length decides the form: 'ab' + 'cd' is stored as one string
                // of four bytes.
                while (IsSymbol('+')) {
                    int PlusLine = FToken.Line;
                    Advance();
                    if (FToken.Kind != TTokenKind::String) Fail(PlusLine, "expected a string after '+'");
                    Text += FToken.Text;
                    Advance();
                }
                WriteString(Text, Line);
                return;
            }
            case TTokenKind::Identifier: {
                // The two Boolean words become a bare marker in any case of letters; another
                // identifier is written after vaIdent as spelled.
                if (SameText(FToken.Text, "True"))
                    WriteByte(vaTrue);
                else if (SameText(FToken.Text, "False"))
                    WriteByte(vaFalse);
                else {
                    WriteByte(vaIdent);
                    WriteShortString(FToken.Text, FToken.Line, "identifier");
                }
                int Line = FToken.Line;
                Advance();
                // Caught here to name the property; ParseObject would only say that it expected a
                // property name.
                if (IsSymbol('.') && FToken.Line == Line)
                    Fail(Line, "'.' is not allowed in the value of property '" + Shortened(Name) + "'");
                return;
            }
            case TTokenKind::Symbol:
                if (FToken.Symbol == '[') {
                    ParseSet();
                    return;
                }
                break;
            case TTokenKind::End: break;
        }
        // Reached at the end of the text or on a symbol other than '['.
        Fail(FToken.Line, "expected a value for property '" + Shortened(Name) + "'");
    }

    // Writes the marker, each element as a short string, then vaNull; "[]" gives just the marker
    // and vaNull. Elements may run over several lines. If the text ends inside the set, the error
    // points at the line of the '['.
    void ParseSet()
    {
        int OpenLine = FToken.Line;
        WriteByte(vaSet);
        Advance();
        if (!IsSymbol(']')) {
            for (;;) {
                if (FToken.Kind != TTokenKind::Identifier)
                    Fail(FToken.Kind == TTokenKind::End ? OpenLine : FToken.Line, "expected an identifier in the set");
                WriteShortString(FToken.Text, FToken.Line, "set element");
                Advance();
                if (IsSymbol(']')) break;
                if (!IsSymbol(','))
                    Fail(FToken.Kind == TTokenKind::End ? OpenLine : FToken.Line, "expected ',' or ']' in the set");
                // The loop now demands another identifier, so a comma right before ']' is an
                // error.
                Advance();
            }
        }
        WriteByte(vaNull);
        Advance();
    }
};

}  // namespace

// Returns the complete stream or throws EConvertError; FileName serves only the error messages.
// Both arguments outlive the temporary parser that refers to them.
std::string ConvertFormText(std::string_view Text, const std::string& FileName)
{
    return TFormTextParser(Text, FileName).Convert();
}
