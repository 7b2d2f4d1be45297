#pragma once

#include <cstdint>
#include <string>

// What the status bar shows of the playback, as the engine and the PeerCast manager answer it.
struct StatusValues {
  int mode = 0;              // 0 local file, 1 stream address, 2 PeerCast channel
  bool channelInfo = false;  // the PeerCast manager holds channel information
  std::wstring channelTitle; // its status-bar text
  int bitrate = 0;           // kbps now
  int channelBitrate = 0;    // kbps the channel announces
  double fps = 0;            // rendered
  double sourceFps = 0;
  int width = 0, height = 0;  // displayed video
  int sourceWidth = 0, sourceHeight = 0;
  std::int64_t position = 0, duration = 0;  // 100 ns units
  int volume = 0;
  bool mute = false;
  bool buffering = false;
  int bufferPercent = 0;
};
