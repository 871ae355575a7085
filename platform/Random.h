// The run-time library's pseudo-random generator.
#pragma once

#include <cstdint>

// The generator's whole state; tests set it to replay a board.
extern std::uint32_t RandSeed;

// Seeds the generator from the clock.
void Randomize();
// The clock Randomize reads; tests replace it to replay a board.
extern std::uint32_t (*RandomizeClock)();
// A value drawn uniformly from 0..Range-1; 0 when Range is not positive.
int Random(int Range);
