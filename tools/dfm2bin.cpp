// Build tool: converts a stored form description from its text form to the binary form stream.
#include "tools/FileIO.h"
#include "tools/FormTextConverter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

// Holds the whole input and the converted result in memory, so a failed read or conversion returns
// 1 before the output path is touched.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: dfm2bin IN.dfm OUT.bin\n";
        return 1;
    }
    std::string Text;
    // Cleared so a failure that sets no errno is reported as EIO, not as a stale earlier error.
    errno = 0;
    if (!ReadFile(argv[1], Text)) {
        std::cerr << "dfm2bin: cannot read '" << argv[1] << "': " << std::strerror(errno ? errno : EIO) << '\n';
        return 1;
    }
    std::string Binary;
    try {
        Binary = ConvertFormText(Text, argv[1]);
    } catch (const EConvertError& Error) {
        // The message already starts with the input path and line number, so it needs no prefix.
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
