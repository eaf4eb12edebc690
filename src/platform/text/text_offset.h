#pragma once
// Where a byte or a line is in a text, and how many of them there are. A text
// read from its file may be far larger than what std::size_t counts in a 32-bit
// program (4 GiB), so offsets, lengths and line numbers of a whole text are
// 64-bit on every system; std::size_t stays for what is held in memory at once.
#include <cstdint>

namespace platform {

using TextOffset = std::uint64_t;

}  // namespace platform
