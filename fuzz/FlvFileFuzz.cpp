// An FLV file as the player opens it: the splitter's outputs made from its first tags (codec
// headers, onMetaData with its keyframe index), played, and seeked by the index or by a scan.
#include "fuzz/FlvSplitterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qvl::fuzz::PlayFlv(data, size, qvl::testing::HeldSource::Form::File);
  return 0;
}
