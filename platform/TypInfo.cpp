// Checked conversions of stored values to property types.
#include "platform/TypInfo.h"

#include <limits>

#include "platform/Classes.h"

namespace {

// The text opens with a colon, as do the others thrown from this file, so a caller can put in
// front of it what was being read.
[[noreturn]] void WrongType(const TValue& V, const char* Wanted)
{
    throw EReadError(std::string(": ") + V.TypeName() + " value where " + Wanted + " is expected");
}

}  // namespace

// The first entry whose name matches exactly, case included, wins. The result points into the
// caller's table; null says the name is not there.
const TPropertyInfo* FindPropertyInfo(std::span<const TPropertyInfo> Table, std::string_view Name)
{
    for (const TPropertyInfo& P : Table)
        if (Name == P.Name) return &P;
    return nullptr;
}

int ValueToInt(const TValue& V)
{
    if (V.Type != TValue::vaInt) WrongType(V, "an integer");
    // Tested before the cast, which would wrap: 2147483648 is refused here instead of coming out
    // negative.
    if (V.Int < std::numeric_limits<int>::min() || V.Int > std::numeric_limits<int>::max())
        throw EReadError(": " + std::to_string(V.Int) + " is out of range");
    return static_cast<int>(V.Int);
}

bool ValueToBool(const TValue& V)
{
    if (V.Type != TValue::vaTrue && V.Type != TValue::vaFalse) WrongType(V, "a boolean");
    return V.Type == TValue::vaTrue;
}

// The reference is into V itself, so it holds only while V lives unchanged.
const std::string& ValueToString(const TValue& V)
{
    if (V.Type != TValue::vaString) WrongType(V, "a string");
    return V.Str;
}

TColor ValueToColor(const TValue& V)
{
    if (V.Type == TValue::vaInt) {
        auto C = static_cast<TColor>(ValueToInt(V));
        if (!IsColorShown(C)) throw EReadError(": " + ColorNotShown(C));
        return C;
    }
    if (V.Type != TValue::vaIdent) WrongType(V, "a colour");
    TColor C;
    if (!IdentToColor(V.Str, C)) throw EReadError(": unknown colour '" + V.Str + "'");
    return C;
}

std::uint8_t ValueToCharset(const TValue& V)
{
    if (V.Type == TValue::vaInt) {
        int C = ValueToInt(V);
        // Without this test the cast would cut 256 down to 0.
        if (C < 0 || C > 255) throw EReadError(": character set " + std::to_string(C) + " is out of range");
        return static_cast<std::uint8_t>(C);
    }
    if (V.Type != TValue::vaIdent) WrongType(V, "a character set");
    std::uint8_t C;
    if (!IdentToCharset(V.Str, C)) throw EReadError(": unknown character set '" + V.Str + "'");
    return C;
}

TFontStyles ValueToFontStyles(const TValue& V)
{
    if (V.Type != TValue::vaSet) WrongType(V, "a set");
    TFontStyles Styles;
    // One unknown name fails the whole set; an empty set gives no styles, and a repeated name
    // changes nothing.
    for (const std::string& M : V.Members) {
        TFontStyle S;
        if (!IdentToFontStyle(M, S)) throw EReadError(": unknown font style '" + M + "'");
        Styles.Include(S);
    }
    return Styles;
}

TNotifyEvent ValueToNotifyEvent(const TValue& V, TComponent& Root)
{
    if (V.Type != TValue::vaIdent) WrongType(V, "a method name");
    // The method is sought on Root and bound to Root, whichever component has the event, so the
    // event must not be called once Root is gone.
    const TPublishedMethod* M = Root.FindPublishedMethod(V.Str);
    if (!M) throw EReadError(": no published method '" + V.Str + "'");
    TNotifyEvent Event = M->AsNotify(&Root);
    if (!Event) throw EReadError(": method '" + V.Str + "' has the wrong parameters for this event");
    return Event;
}
