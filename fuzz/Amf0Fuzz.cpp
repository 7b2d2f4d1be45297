// A script tag's body: AMF0 values and property lists; onMetaData as the recorder takes it (its
// keyframe index rebuilt, the debug dump) and as the player reads it.
#include "platform/amf0/Amf0.h"
#include "player/engine/FLVScriptData.h"
#include "recorder/recording/AmfDump.h"
#include "recorder/recording/FLVMetaData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qvl::amf0::Bytes body(data, data + size);
  qvl::amf0::Bytes value;
  qvl::amf0::AmfValueSize(body, 0, &value);
  for (std::size_t offset = 0; offset < body.size() && offset < 16; ++offset)
    qvl::amf0::PropertyListSize(body, offset, 0, [](const std::string&, std::uint8_t, double) {});
  qvl::recording::CFLVMetaData meta;
  if (meta.TakeOnMetaData(body)) {
    qvl::recording::KeyframeList keyframes;
    for (int i = 0; i < 40; ++i) keyframes.emplace_back(1000.0 * i, 0.5 * i);
    qvl::amf0::Bytes rebuilt;
    meta.RebuildKeyframeIndex(keyframes, rebuilt);
  }
  dsp::FLVMetadata played;
  dsp::parseOnMetaData(body, played);
  dsp::parseKeyframes(body, played);
  qvl::recording::CAmfDump dump(body);
  (void)dump.Text();
  return 0;
}
