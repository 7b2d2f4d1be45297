#include "platform/process/HeapTrim.h"

#include <malloc.h>

namespace qvl::process {

void TrimHeap() { ::malloc_trim(0); }

void KeepHeapReturnable() {
  // A worker thread's arena never gives its free top back, not even to malloc_trim (only the main
  // arena's is trimmed): after a large thread one kept 40 to 64 MB. With one arena, what a worker
  // frees is also taken again by the next worker instead of a second arena growing beside it.
  ::mallopt(M_ARENA_MAX, 1);
  // By default both thresholds grow with the largest block freed (to 32 and 64 MB). Fixed, blocks
  // of a megabyte and more are mapped on their own and go back when freed, and the free top goes
  // back once it passes a megabyte.
  constexpr int kThreshold = 1 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kThreshold);
  ::mallopt(M_TRIM_THRESHOLD, kThreshold);
}

void ShareTwoArenas() { ::mallopt(M_ARENA_MAX, 2); }

}  // namespace qvl::process
