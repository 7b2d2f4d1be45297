#pragma once

namespace qvl::process {

// Hands the heap's free pages back to the system (glibc keeps what a large free leaves in its
// arenas). Cheap enough after a big release, too slow for a hot path.
void TrimHeap();

// Sets glibc's heap up, once at the start before any thread runs, so that what a large release
// frees can go back: one arena for every thread, and fixed trim and mmap thresholds.
void KeepHeapReturnable();

// The player's setting, once at the start before any thread runs: two arenas shared by every
// thread, so many threads neither keep an arena of freed memory each nor wait on one lock.
void ShareTwoArenas();

}  // namespace qvl::process
