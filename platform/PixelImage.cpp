// Stamps for pixel images.
#include "platform/PixelImage.h"

namespace {

std::uint64_t LastStamp = 0;

}  // namespace

std::uint64_t NewPixelImageStamp() { return ++LastStamp; }
