// The binary form stream: what a stored description holds, read without applying it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TValue {
    enum TType { vaInt, vaString, vaIdent, vaFalse, vaTrue, vaSet };
    TType Type = vaInt;
    std::int64_t Int = 0;
    std::string Str;                   // string or identifier
    std::vector<std::string> Members;  // set

    // "integer", "string", ... for messages.
    const char* TypeName() const;
};

struct TStreamProperty {
    std::string Name;  // dotted for nested ones: Font.Height
    TValue Value;
};

struct TStreamObject {
    std::string ClassName, Name;
    std::vector<TStreamProperty> Properties;
    std::vector<TStreamObject> Children;
};

// Raises EReadError naming the object and property where the stream breaks off or is malformed;
// Source names the stream in messages about its very start.
TStreamObject ReadFormStream(std::span<const unsigned char> Data, const std::string& Source);
