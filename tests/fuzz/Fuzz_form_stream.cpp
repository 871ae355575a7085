// Fuzzes the binary form-stream reader as the main form applies it; only EReadError may come out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "forms/Unit1.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeUnits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    auto Form = std::make_unique<TForm1>(nullptr);
    try {
        Form->ReadStream(std::span<const unsigned char>(Data, Size), "fuzz");
    } catch (const EReadError&) {
    }
    return 0;
}
