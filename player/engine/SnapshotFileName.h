#pragma once

#include <chrono>
#include <string>

namespace dsp {

// A snapshot's file name from the local time: "%04d%02d%02d_%02d%02d%02d_%03d" (year, month,
// day, hour, minute, second, milliseconds) and ".jpg" for format 1, ".png" for 2, ".bmp" else.
std::wstring MakeSnapshotFileName(int format);
std::wstring MakeSnapshotFileName(int format, std::chrono::system_clock::time_point when);

}  // namespace dsp
