// Build tool: converts a stored form description from its text form to the binary form stream.
#include "tools/FormTextConverter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

bool ReadFile(const char* Path, std::string& Contents)
{
    std::FILE* In = std::fopen(Path, "rb");
    if (!In) return false;
    char Buffer[65536];
    std::size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof Buffer, In)) > 0) Contents.append(Buffer, Count);
    bool Failed = std::ferror(In) != 0;
    int Saved = errno;
    std::fclose(In);
    errno = Saved;
    return !Failed;
}

// A half-written output must never look like a finished one to the build, so it is renamed into place.
bool WriteFileAtomically(const std::string& Path, const std::string& Contents)
{
    std::string TempPath = Path + ".tmp";
    {
        std::ofstream Out(TempPath, std::ios::binary | std::ios::trunc);
        if (!Out) return false;
        Out.write(Contents.data(), static_cast<std::streamsize>(Contents.size()));
        Out.close();
        if (!Out) {
            std::remove(TempPath.c_str());
            return false;
        }
    }
    if (std::rename(TempPath.c_str(), Path.c_str()) != 0) {
        int Saved = errno;
        std::remove(TempPath.c_str());
        errno = Saved;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: dfm2bin IN.dfm OUT.bin\n";
        return 1;
    }
    std::string Text;
    errno = 0;
    if (!ReadFile(argv[1], Text)) {
        std::cerr << "dfm2bin: cannot read '" << argv[1] << "': " << std::strerror(errno ? errno : EIO) << '\n';
        return 1;
    }
    std::string Binary;
    try {
        Binary = ConvertFormText(Text, argv[1]);
    } catch (const EConvertError& Error) {
        std::cerr << Error.what() << '\n';
        return 1;
    }
    errno = 0;
    if (!WriteFileAtomically(argv[2], Binary)) {
        std::cerr << "dfm2bin: cannot write '" << argv[2] << "': " << std::strerror(errno ? errno : EIO) << '\n';
        return 1;
    }
    return 0;
}
