/*
 * Builds the name for a saved snapshot by splitting one clock reading into whole seconds, shown as
 * local time, and the milliseconds left over.
 */
#include "player/engine/SnapshotFileName.h"

#include <cstdio>
#include <ctime>

namespace dsp {

std::wstring MakeSnapshotFileName(int format) { return MakeSnapshotFileName(format, std::chrono::system_clock::now()); }

std::wstring MakeSnapshotFileName(int format, std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  wchar_t name[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 202403. Zero padding keeps
  // the date and time fields at fixed widths.
  std::swprintf(name, 64, L"%04d%02d%02d_%02d%02d%02d_%03d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms < 0 ? ms + 1000 : ms));
  const wchar_t* extension = format == 1 ? L".jpg" : format == 2 ? L".png" : L".bmp";
  return std::wstring(name) + extension;
}

}  // namespace dsp
