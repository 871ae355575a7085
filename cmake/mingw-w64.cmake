# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour carries std::thread and std::mutex; the programs link every run-time library
# in, so they need no DLL beside them on a clean Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LETTERBOARD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LETTERBOARD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LETTERBOARD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LETTERBOARD_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LETTERBOARD_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the executable imports system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine reads a program's whole image into memory, the debugging sections that the static run-time
# libraries bring included: a released build carries none.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Test programs and try_run run under Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(LETTERBOARD_WINE wine)
  if(LETTERBOARD_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LETTERBOARD_WINE})
  endif()
endif()
