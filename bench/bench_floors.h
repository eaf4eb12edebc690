#pragma once
// What any program pays for the work that the editor's figures are set beside,
// written as plainly fast as C allows, and a watch on the process's own CPU
// that tells when all work after a step is done.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Reads the file and, in one pass over its bytes, makes every line break CR LF,
// checks that the text is UTF-8 and records where each line ends; the buffers
// are taken from malloc and never filled before they are written. Returns the
// time in milliseconds; lines receives the count, so the work is not optimised away.
double OpenFloorMs(const std::string& path, std::size_t& lines);

// Writes the bytes to a new file beside path, flushes it to disk and renames it
// over path, as any safe save must; the time in milliseconds.
double SaveFloorMs(const std::string& path, const std::string& bytes);

// The process's CPU time in milliseconds, every thread counted.
double ProcessCpuMs();

// Runs the event loop until the process has not used more than half a core for
// a while, and returns how long after `since` (on the monotonic clock, in
// nanoseconds) its last busy moment ended, in milliseconds.
double MsUntilIdle(long long since);

long long NowNs();

}  // namespace bench
