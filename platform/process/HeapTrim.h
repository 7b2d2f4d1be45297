#pragma once

namespace qvl::process {

// Hands the heap's free pages back to the system (glibc keeps what a large free leaves in its
// arenas). Cheap enough after a big release, too slow for a hot path.
void TrimHeap();

}  // namespace qvl::process
