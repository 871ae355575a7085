// Finds COM's and MSAA's functions at run time, in the copies of the system's own folder only.
#include "platform/win32/Win32MsaaLibraries.h"

#include <cstdio>
#include <string>

#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"

namespace {

// What starts the message on stderr, as the layer's own messages start.
std::string ProgramName()
{
    std::string Path = __argv && __argv[0] ? __argv[0] : "letterboard";
    Path.erase(0, Path.find_last_of("\\/") + 1);
    return Path;
}

// By its full path in the system's folder, and its own imports looked for there first: a copy of
// the same name in the current folder or beside the program is never loaded.
HMODULE Open(const wchar_t* Name, std::string& Why)
{
    wchar_t Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryW(Folder, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH) {
        Why = "cannot find the system's folder: " + LastErrorText();
        return nullptr;
    }
    const std::wstring Path = std::wstring(Folder, Length) + L'\\' + Name;
    HMODULE Library = LoadLibraryExW(Path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!Library) Why = "cannot load " + Utf16ToUtf8(Path) + ": " + LastErrorText();
    return Library;
}

template <class T>
bool Find(HMODULE Library, const char* Dll, const char* Name, T& Function, std::string& Why)
{
    // Through the one function type the compiler lets any other be cast to and back.
    Function = reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(Library, Name)));
    if (!Function) Why = std::string(Dll) + " has no " + Name;
    return Function != nullptr;
}

bool Load(TMsaaLibraries& Libraries, std::string& Why)
{
    HMODULE Ole = Open(L"ole32.dll", Why);
    HMODULE OleAut = Ole ? Open(L"oleaut32.dll", Why) : nullptr;
    HMODULE OleAcc = OleAut ? Open(L"oleacc.dll", Why) : nullptr;
    if (!OleAcc) return false;
    bool Found = true;
#define LETTERBOARD_FIND_OLE32(Name) Found = Found && Find(Ole, "ole32.dll", #Name, Libraries.Name, Why);
#define LETTERBOARD_FIND_OLEAUT32(Name) Found = Found && Find(OleAut, "oleaut32.dll", #Name, Libraries.Name, Why);
#define LETTERBOARD_FIND_OLEACC(Name) Found = Found && Find(OleAcc, "oleacc.dll", #Name, Libraries.Name, Why);
    LETTERBOARD_OLE32(LETTERBOARD_FIND_OLE32)
    LETTERBOARD_OLEAUT32(LETTERBOARD_FIND_OLEAUT32)
    LETTERBOARD_OLEACC(LETTERBOARD_FIND_OLEACC)
#undef LETTERBOARD_FIND_OLE32
#undef LETTERBOARD_FIND_OLEAUT32
#undef LETTERBOARD_FIND_OLEACC
    return Found;
}

}  // namespace

const TMsaaLibraries* LoadMsaaLibraries()
{
    static TMsaaLibraries Libraries;
    static const bool Loaded = [] {
        std::string Why;
        if (Load(Libraries, Why)) return true;
        std::fprintf(stderr, "%s: accessibility: %s\n", ProgramName().c_str(), Why.c_str());
        return false;
    }();
    return Loaded ? &Libraries : nullptr;
}
