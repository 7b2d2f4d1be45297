#include "recorder/filters/ChannelStatePass.h"

#include <climits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "recorder/channels/ChannelId.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/filters/ReserveList.h"

int ApplyChannelState(CChannelList& channels, CChannelList& downloads, const CReserveList& filters, bool clearNew) {
  CChannelList copy;
  copy.CopyFrom(channels);
  const int rows = ApplyChannelStateInPlace(copy, downloads, filters, clearNew);
  channels.CopyFrom(copy);
  return rows;
}

int ApplyChannelStateInPlace(CChannelList& copy, CChannelList& downloads, const CReserveList& filters, bool clearNew) {
  if (clearNew) {
    for (int i = 0; i < copy.GetCount(); ++i) copy.SetNew(i, false);
    std::lock_guard guard(downloads.GetMutex());
    for (int i = 0; i < downloads.GetCount(); ++i) downloads.SetNew(i, false);
  }

  filters.ApplyFilters(&copy, &downloads);

  // The live channels of the copy that have a download row, by ID in any letter case (the last
  // with it), taken before the download list is locked: the filter pass locks a channel list
  // first, then it.
  std::unordered_map<std::wstring, CChannelList::CItem> live;
  std::wstring id;
  for (int row = 0; row < downloads.GetCount(); ++row) {
    if (downloads.GetId(row, &id) && !id.empty()) live.emplace(ChannelIdKey(id), CChannelList::CItem());
  }
  if (!live.empty()) {
    for (int i = 0; i < copy.GetCount(); ++i) {
      if (!copy.GetIdValid(i) || !copy.GetTypeKnown(i) || !copy.GetId(i, &id)) continue;
      if (const auto found = live.find(ChannelIdKey(id)); found != live.end()) copy.GetItem(i, &found->second);
    }
  }
  int rows = 0;
  {
    std::lock_guard guard(downloads.GetMutex());
    rows = downloads.GetCount();
    for (int row = 0; row < rows; ++row) {
      // A row whose channel is not live stays at INT_MAX, which the download tab shows as ended.
      downloads.SetMissingCount(row, INT_MAX);
      if (!downloads.GetId(row, &id) || id.empty()) continue;
      const auto found = live.find(ChannelIdKey(id));
      if (found == live.end() || !SameChannelId(found->second.texts[CChannelList::kTextId], id)) continue;
      const CChannelList::CItem& channel = found->second;
      downloads.SetSummary(row, channel.summary.c_str());
      // The row keeps the ID it was recorded under: its worker and its copy find it by that.
      CChannelList::Texts texts = channel.texts;
      texts[CChannelList::kTextId] = id;
      downloads.SetTexts(row, texts);
      downloads.SetListeners(row, channel.listeners);
      downloads.SetRelays(row, channel.relays);
      downloads.SetBitrate(row, channel.bitrate);
      downloads.SetUptimeMinutes(row, channel.uptimeMinutes);
      downloads.SetMissingCount(row, channel.missingCount);
    }
  }

  return rows;
}
