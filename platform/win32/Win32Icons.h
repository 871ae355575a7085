// The window's icons made from the layer's decoded images.
#pragma once

#include <span>

#include "platform/IconImage.h"
#include "platform/win32/Win32Api.h"

// An icon Size pixels square from the image nearest that size (the smallest at least as large,
// else the largest), scaled by the system where it differs; null when there are no images.
HICON CreateIconOfSize(std::span<const TIconImage> Images, int Size);
