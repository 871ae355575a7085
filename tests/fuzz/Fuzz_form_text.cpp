// Fuzzes the text converter; what it accepts must read back as a form stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/FormStream.h"
#include "platform/SysUtils.h"
#include "tools/FormTextConverter.h"

// Gives each input to ConvertFormText and its accepted output straight to ReadFormStream;
// EConvertError is an ordinary rejection, while EReadError aborts so that the fuzzer keeps the
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::string Binary;
    try {
        Binary = ConvertFormText(std::string_view(reinterpret_cast<const char*>(Data), Size), "fuzz.dfm");
    } catch (const EConvertError&) {
        return 0;
    }
    // An exception of a type not caught here leaves the function and ends the run as well.
    try {
        ReadFormStream(std::span(reinterpret_cast<const unsigned char*>(Binary.data()), Binary.size()), "fuzz");
    } catch (const EReadError& E) {
        std::fprintf(stderr, "the converter made a stream the reader rejects: %s\n", E.what());
        std::abort();
    }
    return 0;
}
