#pragma once

#include <cstdint>
#include <string>

// What the status bar shows of the playback, as the engine, the PeerCast manager and the
// settings answer it for one paint. The has- flags say which engine queries succeeded.
struct StatusValues {
  int mode = 0;              // 0 local file, 1 stream address, 2 PeerCast channel
  bool channelInfo = false;  // the PeerCast manager holds channel information
  std::wstring channelTitle; // its status-bar text
  bool hasStatusText = false;  // the engine's status holder has a value ("構築中" ...)
  std::wstring statusText;
  int state = 0;             // graph state of a file: 0 stopped, 1 paused, 2 running
  bool hasBitrate = true;
  int bitrate = 0;           // kbps now
  bool hasChannelBitrate = true;
  int channelBitrate = 0;    // kbps the channel announces
  bool hasRates = true;
  double fps = 0;            // rendered
  double sourceFps = 0;
  int width = 0, height = 0;  // the video rectangle on the screen
  bool hasSourceSize = true;
  int sourceWidth = 0, sourceHeight = 0;
  bool hasPosition = true, hasDuration = true;
  std::int64_t position = 0, duration = 0;  // 100 ns units
  int volume = 0;
  bool mute = false;
  bool buffering = false;
  int bufferPercent = 0;
  // The `window.status` switches: fps for files, the size field, the short online time, and
  // whether the name gives way to the playing fields.
  bool showFps = true;
  bool showSize = true;
  bool shortTime = true;
  bool playFirst = true;
};
