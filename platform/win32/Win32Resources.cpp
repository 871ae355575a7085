// Looking up the resources the executable holds as Windows resources (resources/letterboard.rc):
// the form descriptions as RCDATA, the icon as an icon group.
#include "platform/win32/Win32Api.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/SysUtils.h"

namespace {

std::wstring ResourceName(std::string_view Name)
{
    // Resource names are ASCII identifiers; anything else cannot name one of ours.
    std::wstring Wide;
    for (char C : Name) {
        if (static_cast<unsigned char>(C) >= 0x80 || C == '\0') return {};
        Wide += static_cast<wchar_t>(C);
    }
    return Wide;
}

std::span<const unsigned char> LoadBytes(HRSRC Info)
{
    HGLOBAL Handle = LoadResource(nullptr, Info);
    const void* Data = Handle ? LockResource(Handle) : nullptr;
    if (!Data) return {};
    return {static_cast<const unsigned char*>(Data), SizeofResource(nullptr, Info)};
}

#pragma pack(push, 2)
// The layouts an icon group resource and an .ico file share, but for the last field.
struct TIconDir {
    std::uint16_t Reserved, Type, Count;
};
struct TGroupIconEntry {
    std::uint8_t Width, Height, Colors, Reserved;
    std::uint16_t Planes, BitCount;
    std::uint32_t Bytes;
    std::uint16_t Id;
};
struct TFileIconEntry {
    std::uint8_t Width, Height, Colors, Reserved;
    std::uint16_t Planes, BitCount;
    std::uint32_t Bytes, Offset;
};
#pragma pack(pop)

// windres splits an .ico into a group and one RT_ICON per image; the layer reads .ico files, so the
// file is put back together: the directory, then the images in the group's order.
std::vector<unsigned char> IconFile(std::span<const unsigned char> Group, std::string_view Name)
{
    auto Malformed = [&] { return Exception("the icon resource " + std::string(Name) + " is malformed"); };
    TIconDir Dir;
    if (Group.size() < sizeof Dir) throw Malformed();
    std::memcpy(&Dir, Group.data(), sizeof Dir);
    if (Dir.Count == 0 || Group.size() < sizeof Dir + Dir.Count * sizeof(TGroupIconEntry)) throw Malformed();

    std::vector<std::span<const unsigned char>> Images;
    std::vector<TFileIconEntry> Entries;
    std::size_t Offset = sizeof Dir + Dir.Count * sizeof(TFileIconEntry);
    for (std::size_t I = 0; I < Dir.Count; ++I) {
        TGroupIconEntry Entry;
        std::memcpy(&Entry, Group.data() + sizeof Dir + I * sizeof Entry, sizeof Entry);
        HRSRC Info = FindResourceW(nullptr, MAKEINTRESOURCEW(Entry.Id), RT_ICON);
        std::span<const unsigned char> Image = Info ? LoadBytes(Info) : std::span<const unsigned char>{};
        if (Image.empty()) throw Malformed();
        Entries.push_back({Entry.Width, Entry.Height, Entry.Colors, 0, Entry.Planes, Entry.BitCount,
                           static_cast<std::uint32_t>(Image.size()), static_cast<std::uint32_t>(Offset)});
        Images.push_back(Image);
        Offset += Image.size();
    }

    std::vector<unsigned char> File(Offset);
    std::memcpy(File.data(), &Dir, sizeof Dir);
    std::memcpy(File.data() + sizeof Dir, Entries.data(), Entries.size() * sizeof(TFileIconEntry));
    for (std::size_t I = 0; I < Images.size(); ++I)
        std::memcpy(File.data() + Entries[I].Offset, Images[I].data(), Images[I].size());
    return File;
}

}  // namespace

std::span<const unsigned char> FindResource(std::string_view Name)
{
    std::wstring Wide = ResourceName(Name);
    if (!Wide.empty()) {
        if (HRSRC Info = FindResourceW(nullptr, Wide.c_str(), RT_RCDATA)) return LoadBytes(Info);
        if (HRSRC Info = FindResourceW(nullptr, Wide.c_str(), RT_GROUP_ICON)) {
            // Put together once per name and kept, as the resources themselves are, until the end.
            static std::mutex Lock;
            static std::map<std::wstring, std::vector<unsigned char>> Files;
            std::lock_guard Guard(Lock);
            auto Found = Files.find(Wide);
            if (Found == Files.end()) Found = Files.emplace(Wide, IconFile(LoadBytes(Info), Name)).first;
            return Found->second;
        }
    }
    throw EResNotFound("resource " + std::string(Name) + " not found");
}
