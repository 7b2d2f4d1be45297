#pragma once

#include <cstdint>
#include <string>

class CChannelList;

// The cell texts of the download list, one per column kind (0 name ... 19 TIP), read from the
// download entry at the moment it is drawn.
namespace qvl::downloads {

enum ColumnKind : int {
  kName = 0,
  kStatus = 1,
  kRetry = 2,
  kStartTime = 3,
  kEndTime = 4,
  kFilePath = 5,
  kType = 6,
  kSampleTime = 7,
  kSampleSize = 8,
  kBitrateCurrent = 9,
  kBitrateAverage = 10,
  kBitrate = 11,
  kBitrateYp = 12,
  kDetail = 13,
  kListenerRelay = 14,
  kDeliverTime = 15,
  kYellowPage = 16,
  kFilter = 17,
  kId = 18,
  kTip = 19,
};

// "hh:mm:ss" of seconds after midnight, the hours modulo 24; empty when negative.
std::wstring FormatTimeOfDay(int seconds);
// "hhh:mm:ss" of a stream time in 100 ns units; the hours are not wrapped and grow past three digits.
std::wstring FormatSampleTime(std::uint64_t time);
// "12,056 KB": whole kilobytes with thousands separators.
std::wstring FormatKilobytes(std::uint64_t bytes);
// "hh:mm" of uptime minutes.
std::wstring FormatUptime(int minutes);

// The text of entry row's cell of that kind; empty for a kind or row that has none.
std::wstring DownloadCellText(const CChannelList& downloads, int row, int kind, int retryMax);

}  // namespace qvl::downloads
