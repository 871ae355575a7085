// Resources linked into the executable: the stored form description and the icon.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct TResourceEntry {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

// Defined by the source that the build generates from resources/ and links into each executable.
extern const TResourceEntry ResourceTable[];
extern const std::size_t ResourceCount;

// Raises EResNotFound when the executable holds no resource of that name.
std::span<const unsigned char> FindResource(std::string_view Name);
