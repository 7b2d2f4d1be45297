#pragma once

// The FLV splitter's buffering options, handed to it as one piece.
struct FLVSplitterSettings {
  bool loop = true;       // abort on a detected loop, so the channel gets bumped
  bool keyframe = true;   // start playback at a key frame
  int buffer = 0;         // ms, initial buffer
  bool optimize = false;  // optimise the buffer at the start of playback
  bool delay = true;      // periodic delay correction
  int limit = 10000;      // ms, buffer limit
  int interval = 10000;   // ms, correction interval

  friend bool operator==(const FLVSplitterSettings&, const FLVSplitterSettings&) = default;
};
