// COM and MSAA, loaded from the system's folder when an assistive tool first asks a window for its
// client object, so a start that no reader watches loads neither.
#pragma once

#include "platform/win32/Win32Api.h"

#include <ole2.h>
#include <oleacc.h>

// Every function the accessible client object calls, and the library it comes from.
// clang-format off
#define LETTERBOARD_OLE32(F) \
    F(CoInitializeEx) \
    F(CoUninitialize)
#define LETTERBOARD_OLEAUT32(F) \
    F(SysAllocStringLen)
#define LETTERBOARD_OLEACC(F) \
    F(AccessibleObjectFromWindow) \
    F(LresultFromObject)
// clang-format on

// NOLINTNEXTLINE(bugprone-macro-parentheses): Name is the member's name, which takes none
#define LETTERBOARD_MSAA_POINTER(Name) decltype(&::Name) Name = nullptr;
struct TMsaaLibraries {
    LETTERBOARD_OLE32(LETTERBOARD_MSAA_POINTER)
    LETTERBOARD_OLEAUT32(LETTERBOARD_MSAA_POINTER)
    LETTERBOARD_OLEACC(LETTERBOARD_MSAA_POINTER)
};
#undef LETTERBOARD_MSAA_POINTER

// The three libraries with every function found, loaded on the first call and kept to the end of
// the process; nullptr when one cannot be loaded or lacks a function, which the first call says on
// stderr and later calls answer at once, without trying again.
const TMsaaLibraries* LoadMsaaLibraries();
