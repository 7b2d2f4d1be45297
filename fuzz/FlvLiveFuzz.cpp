// A node's FLV stream as the player plays it live: waited for, resynchronised, timed on the
// stream's own time line, ended with a reason.
#include "fuzz/FlvSplitterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::PlayFlv(data, size, qvl::testing::HeldSource::Form::Live);
  return 0;
}
