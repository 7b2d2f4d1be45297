#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/MediaType.h"

namespace qvl::media {

// One decoder of the catalogue. The id has the form of a class identifier, so the settings can
// keep it where the Windows player kept a decoder's CLSID, and stays the same for the same
// libavcodec decoder on every machine and run.
struct DecoderInfo {
  std::string id;            // "{5156DEC0-....}"
  std::string name;          // libavcodec's decoder name, "h264"
  std::string friendlyName;  // UTF-8; shown in lists and used as the filter's name in the graph
  MajorType major = MajorType::None;
  std::vector<std::uint32_t> subtypes;  // what its input pin accepts
  int codecId = 0;                      // AVCodecID
  std::uint16_t bitsPerSample = 0;      // audio input of this sample size only; 0 any
  bool Takes(const MediaType& type) const;
};

}  // namespace qvl::media
