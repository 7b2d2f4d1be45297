#pragma once

#include <cstdint>

#include "player/settings/FLVSplitterSettings.h"

namespace sl {

// `detail.type`: when a stalled Windows Media stream is rebuilt, and the FLV options.
struct TypeConfig {
  bool wmvPacketEnable = true;
  std::uint32_t wmvPacketTime = 20000;  // ms
  bool wmvFrameEnable = true;
  std::uint32_t wmvFrameTime = 20000;  // ms
  FLVSplitterSettings flv;
  bool timestamp = true;  // show the playing position as stream time stamps

  friend bool operator==(const TypeConfig&, const TypeConfig&) = default;
};

}  // namespace sl
