#pragma once

#include <cstdint>

#include "player/engine/DecoderConfig.h"
#include "player/settings/ChannelConnectSettings.h"
#include "player/settings/DetailConfig.h"
#include "player/settings/FLVSplitterSettings.h"
#include "player/settings/TypeConfig.h"
#include "player/settings/VideoConfig.h"
#include "player/settings/VideoControl.h"

namespace dsp {

// Everything a builder needs besides the address; a plain value, copied whole.
struct BuildConfig {
  int volume = 50;   // percent, 0 to 100
  int balance = 0;   // percent, -100 left to 100 right
  bool mute = false;  // the renderer gets 0 while volume is kept
  VideoControl video;
  ChannelConnectSettings connect;
  bool wmvPacketEnable = true;
  std::uint32_t wmvPacketTime = 20000;  // ms
  bool wmvFrameEnable = true;
  std::uint32_t wmvFrameTime = 20000;  // ms
  FLVSplitterSettings flv;
  bool timestamp = true;
  bool dxva2 = true;
  DecoderConfig decoders;

  // The six fields from wmvPacketEnable to timestamp, replaced as one piece after the option dialog.
  sl::TypeConfig typeSettings() const;
  void setTypeSettings(const sl::TypeConfig& type);

  // The first enabled entry of each decoder list; a list without one leaves no preference.
  static DecoderConfig PreferredDecoders(const sl::DetailConfig& detail);

  // What the main window hands over when it opens an address.
  static BuildConfig FromSettings(int volume, int balance, bool mute, const sl::VideoConfig& video,
                                  const sl::DetailConfig& detail);

  friend bool operator==(const BuildConfig&, const BuildConfig&) = default;
};

}  // namespace dsp
