// Whole-file reads and writes for the build tools.
#include "tools/FileIO.h"

#include <cerrno>
#include <cstdio>

// On a read error, bytes already read stay in Contents.
bool ReadFile(const std::string& Path, std::string& Contents)
{
    std::FILE* In = std::fopen(Path.c_str(), "rb");
    if (!In) return false;
    char Buffer[65536];
    std::size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof Buffer, In)) > 0) Contents.append(Buffer, Count);
    bool Failed = std::ferror(In) != 0;
    // fclose may overwrite errno, so the read's own error is kept across it.
    int Saved = errno;
    std::fclose(In);
    errno = Saved;
    return !Failed;
}

bool WriteFileAtomically(const std::string& Path, const std::string& Contents)
{
    std::string TempPath = Path + ".tmp";
    std::FILE* Out = std::fopen(TempPath.c_str(), "wb");
    if (!Out) return false;
    bool Failed = std::fwrite(Contents.data(), 1, Contents.size(), Out) != Contents.size();
    // fclose stands first so that it runs even after a failed write; buffered data may fail only
    // here.
    Failed = std::fclose(Out) != 0 || Failed;
    if (Failed || std::rename(TempPath.c_str(), Path.c_str()) != 0) {
        // Removing the temporary file may change errno.
        int Saved = errno;
        std::remove(TempPath.c_str());
        errno = Saved;
        return false;
    }
    return true;
}
