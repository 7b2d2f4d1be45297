#pragma once

#include <cstdint>

namespace utl {

// Milliseconds since boot, wrapping at 2^32 like the multimedia timer the engine's clocks,
// stall watch and bump interval are measured with.
std::uint32_t TimeGetTime();

}  // namespace utl
