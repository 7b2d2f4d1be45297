/*
 * Gathers the separate user settings into the one value a builder starts from, and moves the
 * stream type settings in and out of it as a group.
 */
#include "player/engine/BuildConfig.h"

#include <vector>

namespace dsp {

namespace {

// Points into the list, so the result is good only while the list lives unchanged; null when no
// entry is enabled. With entries off, on, on, the second one wins.
const sl::FilterEntry* FirstEnabled(const std::vector<sl::FilterEntry>& list) {
  for (const sl::FilterEntry& entry : list) {
    if (entry.enable) return &entry;
  }
  return nullptr;
}

}  // namespace

sl::TypeConfig BuildConfig::typeSettings() const {
  sl::TypeConfig type;
  type.wmvPacketEnable = wmvPacketEnable;
  type.wmvPacketTime = wmvPacketTime;
  type.wmvFrameEnable = wmvFrameEnable;
  type.wmvFrameTime = wmvFrameTime;
  type.flv = flv;
  type.timestamp = timestamp;
  return type;
}

// The counterpart of typeSettings: a field added to one must be added to the other, or it is lost
// on the way through the option dialog.
void BuildConfig::setTypeSettings(const sl::TypeConfig& type) {
  wmvPacketEnable = type.wmvPacketEnable;
  wmvPacketTime = type.wmvPacketTime;
  wmvFrameEnable = type.wmvFrameEnable;
  wmvFrameTime = type.wmvFrameTime;
  flv = type.flv;
  timestamp = type.timestamp;
}

DecoderConfig BuildConfig::PreferredDecoders(const sl::DetailConfig& detail) {
  DecoderConfig decoders;
  if (const sl::FilterEntry* video = FirstEnabled(detail.video)) {
    decoders.videoName = video->name;
    decoders.videoClsid = video->id;
  }
  if (const sl::FilterEntry* audio = FirstEnabled(detail.audio)) {
    decoders.audioName = audio->name;
    decoders.audioClsid = audio->id;
  }
  return decoders;
}

BuildConfig BuildConfig::FromSettings(int volume, int balance, bool mute, const sl::VideoConfig& video,
                                      const sl::DetailConfig& detail) {
  BuildConfig config;
  config.volume = volume;
  config.balance = balance;
  config.mute = mute;
  config.video = video;
  // The disconnect-on-exit flag of the network settings stays with the window.
  config.connect = detail.network;
  config.setTypeSettings(detail.type);
  config.dxva2 = detail.dxva2;
  config.decoders = PreferredDecoders(detail);
  return config;
}

}  // namespace dsp
