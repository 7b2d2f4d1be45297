#include "platform/process/HeapTrim.h"

#include <malloc.h>

namespace qvl::process {

void TrimHeap() { ::malloc_trim(0); }

}  // namespace qvl::process
