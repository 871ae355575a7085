// Prints one string of a file's version information as Windows reads it (GetFileVersionInfoW,
// VerQueryValueW), in UTF-8: `version_info FILE NAME`, e.g. LegalCopyright. Exit 1, saying why, when
// the file has no version information or no such string in its first language.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: version_info FILE NAME\n");
        return 2;
    }
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    if (size == 0) {
        std::fprintf(stderr, "%s: no version information (error %lu)\n", Utf8(argv[1]).c_str(), GetLastError());
        return 1;
    }
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(argv[1], 0, size, data.data())) {
        std::fprintf(stderr, "%s: cannot read the version information (error %lu)\n", Utf8(argv[1]).c_str(),
                     GetLastError());
        return 1;
    }
    // The strings' block is named after the first language and code page the translation table lists.
    struct TTranslation {
        WORD Language;
        WORD CodePage;
    };
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < sizeof(TTranslation)) {
        std::fprintf(stderr, "%s: the version information has no translation table\n", Utf8(argv[1]).c_str());
        return 1;
    }
    const auto* translation = static_cast<const TTranslation*>(value);
    wchar_t block[10];
    swprintf(block, sizeof block / sizeof *block, L"%04x%04x", translation->Language, translation->CodePage);
    std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + argv[2];
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0) {
        std::fprintf(stderr, "%s: no %s in the version information\n", Utf8(argv[1]).c_str(), Utf8(argv[2]).c_str());
        return 1;
    }
    std::printf("%s\n", Utf8(static_cast<const wchar_t*>(value)).c_str());
    return 0;
}
