// Named properties: how a stored value reaches a component, checked for its type on the way.
#pragma once

#include <span>
#include <string_view>

#include "platform/FormStream.h"
#include "platform/Graphics.h"

class TComponent;

struct TPropertyInfo {
    const char* Name;
    // Root is the component being read, whose published methods handlers are bound to.
    void (*Set)(TComponent& Instance, TComponent& Root, const TValue& Value);
};

const TPropertyInfo* FindPropertyInfo(std::span<const TPropertyInfo> Table, std::string_view Name);

// Value conversions for setters; each raises EReadError saying what was wrong with the value.
int ValueToInt(const TValue& V);
bool ValueToBool(const TValue& V);
const std::string& ValueToString(const TValue& V);
TColor ValueToColor(const TValue& V);
std::uint8_t ValueToCharset(const TValue& V);
TFontStyles ValueToFontStyles(const TValue& V);
TNotifyEvent ValueToNotifyEvent(const TValue& V, TComponent& Root);
