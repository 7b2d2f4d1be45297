/*
 * Turns one download entry into the text of a single list cell. DownloadCellText picks the value
 * by column kind and passes times and sizes to the small formatters above it, which do not use the
 * list. An invalid row or unknown kind yields an empty text.
 */
#include "recorder/window/DownloadCellText.h"

#include <climits>
#include <boost/format.hpp>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/TextUtilities.h"

namespace qvl::downloads {

std::wstring FormatTimeOfDay(int seconds) {
  if (seconds < 0) return {};
  // For example 90061 seconds is 25 hours, 1 minute and 1 second, shown as 01:01:01.
  return (boost::wformat(L"%02d:%02d:%02d") % ((seconds / 3600) % 24) % ((seconds / 60) % 60) % (seconds % 60)).str();
}

std::wstring FormatSampleTime(std::uint64_t time) {
  // Ten million units of 100 ns make a second: 36,610,000,000 units are 3661 seconds, shown as
  // 001:01:01.
  const std::uint64_t seconds = time / 10000000;
  return (boost::wformat(L"%03d:%02d:%02d") % (seconds / 3600) % ((seconds / 60) % 60) % (seconds % 60)).str();
}

std::wstring FormatKilobytes(std::uint64_t bytes) {
  // The division drops the rest: 12,345,678 bytes become 12,056 KB.
  return FormatThousands(static_cast<long long>(bytes / 1024)) + L" KB";
}

// Hours are not wrapped at a day: 1505 minutes give 25:05. The caller keeps negative values out.
std::wstring FormatUptime(int minutes) { return (boost::wformat(L"%02d:%02d") % (minutes / 60) % (minutes % 60)).str(); }

std::wstring DownloadCellText(const CChannelList& downloads, int row, int kind, int retryMax) {
  if (!downloads.IsValidIndex(row)) return {};
  std::wstring text;
  // Reads into the shared text, which lets the name case append to it afterwards.
  auto indexText = [&](int k) {
    downloads.GetText(row, k, &text);
    return text;
  };
  DownloadStats stats{};
  switch (kind) {
    case kName:
      indexText(CChannelList::kTextName);
      // A missing count of INT_MAX marks an entry as ended, and the name then carries a suffix.
      if (downloads.GetMissingCount(row) == INT_MAX) text += L" (終了)";
      return text;
    case kStatus:
      downloads.GetStatusText(row, &text);
      return text;
    case kRetry: {
      const int retries = downloads.GetRetryCount(row);
      // Empty before the first retry; after two of ten it reads 2/10.
      return retries < 1 ? std::wstring() : std::to_wstring(retries) + L"/" + std::to_wstring(retryMax);
    }
    case kStartTime:
      return FormatTimeOfDay(downloads.GetStartTime(row));
    case kEndTime:
      return FormatTimeOfDay(downloads.GetEndTime(row));
    case kFilePath:
      downloads.GetFilePath(row, &text);
      return text;
    case kType:
      return indexText(CChannelList::kTextType);
    case kSampleTime:
      return FormatSampleTime(downloads.GetSampleTime(row));
    case kSampleSize:
      downloads.GetStats(row, &stats);
      return FormatKilobytes(stats.totalBytes);
    case kBitrateCurrent:
      downloads.GetStats(row, &stats);
      // Whole thousands, rounded down: 1,499,999 shows as 1499. The other two bitrates from the
      // stats do the same.
      return std::to_wstring(stats.currentBitrate / 1000);
    case kBitrateAverage:
      downloads.GetStats(row, &stats);
      return std::to_wstring(stats.averageBitrate / 1000);
    case kBitrate:
      downloads.GetStats(row, &stats);
      return std::to_wstring(stats.expectedBitrate / 1000);
    case kBitrateYp:
      return std::to_wstring(downloads.GetBitrate(row));
    case kDetail:
      downloads.GetSummary(row, &text);
      return text;
    case kListenerRelay:
      return std::to_wstring(downloads.GetListeners(row)) + L"/ " + std::to_wstring(downloads.GetRelays(row));
    case kDeliverTime: {
      const int minutes = downloads.GetUptimeMinutes(row);
      // Negative minutes mean there is no numeric uptime, so the entry's own uptime text is shown
      // instead.
      if (minutes >= 0) return FormatUptime(minutes);
      downloads.GetUptimeText(row, &text);
      return text;
    }
    case kYellowPage:
      downloads.GetYellowPageName(row, &text);
      return text;
    case kFilter:
      downloads.GetFilterName(row, &text);
      return text;
    case kId:
      return indexText(CChannelList::kTextId);
    case kTip:
      return indexText(CChannelList::kTextTip);
    default:
      return {};
  }
}

}  // namespace qvl::downloads
