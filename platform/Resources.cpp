// Looking up the resources linked into the executable.
#include "platform/Resources.h"

#include <string>

#include "platform/SysUtils.h"

std::span<const unsigned char> FindResource(std::string_view Name)
{
    for (std::size_t I = 0; I < ResourceCount; ++I)
        if (Name == ResourceTable[I].Name) return {ResourceTable[I].Data, ResourceTable[I].Size};
    throw EResNotFound("resource " + std::string(Name) + " not found");
}
