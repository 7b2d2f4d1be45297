#pragma once

#include <cstdint>
#include <string>

#include "utl/SystemTime.h"

namespace utl {

// Entry types of the diagnostic log.
enum LogType : int { kLogGraph = 0, kLogFilter = 1, kLogBBS = 2, kLogPeerCast = 3, kLogNone = 4 };

// The name shown for an entry type ("None" for any unknown value).
const wchar_t* LogTypeName(int type);

// One entry of the diagnostic log.
struct Log {
  int type = kLogNone;
  SystemTime time;
  std::wstring text;    // the message, or the title of an entry with detail
  std::wstring detail;  // empty for a plain entry
};

// The FLV demultiplexer's latest buffer figures (100 ns units).
struct BufferStatus {
  bool valid = false;
  std::int64_t buffer = 0;
  std::int64_t audioDuration = 0;
  std::int32_t audioPackets = 0;
  std::int64_t videoDuration = 0;
  std::int32_t videoPackets = 0;
};

}  // namespace utl
