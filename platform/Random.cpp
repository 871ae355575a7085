// A linear congruential generator: tiny, fast and uniform enough for a board of letters.
#include "platform/Random.h"

#include <chrono>

std::uint32_t RandSeed = 0;

namespace {

std::uint32_t ReadClock()
{
    auto Now = std::chrono::high_resolution_clock::now().time_since_epoch();
    auto Nanos = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
    return static_cast<std::uint32_t>(Nanos ^ (Nanos >> 32));
}

}  // namespace

std::uint32_t (*RandomizeClock)() = ReadClock;

void Randomize() { RandSeed = RandomizeClock(); }

int Random(int Range)
{
    RandSeed = RandSeed * 134775813u + 1u;
    if (Range <= 0) return 0;
    // The high bits of an LCG are its best; scaling them keeps the draw uniform.
    return static_cast<int>((static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(Range)) >> 32);
}
