#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/recording/WMVCopy.h"

namespace qvl::recording {

class RecordingHost;

// The copies in progress, at most one per channel ID. The lock is held only to add, find or
// remove an item, never during a copy; a running copy keeps its copier alive on its own.
class CWMVCopyList {
public:
  struct CItem {
    std::shared_ptr<CWMVCopy> copier;
    std::wstring channelId;
  };

  CWMVCopyList(RecordingHost* host, const RecordingSettings& settings);

  // 1 after creating a copier; 0 when the ID already has one. Type "wma" 1, "flv" 2, else 0.
  int Add(const std::wstring& id, const std::wstring& tip, const std::wstring& host, const std::wstring& type);
  enum RunResult : int { kNoItem = 0, kEnded = 1, kEndedAtBrokenTag = 2, kSplit = -1, kSplitEmpty = -2 };
  // kEnded when the copy ended, kEndedAtBrokenTag when it ended at a tag the recorder would not
  // append while the node went on sending, kSplit when it stopped at a limit, kSplitEmpty when
  // it met a limit before its file got a sample, kNoItem for no such item.
  int Run(const std::wstring& id, const std::wstring& url, const std::wstring& path);
  asf::HResult Stop(const std::wstring& id);
  bool IsRunning(const std::wstring& id) const;
  int GetCount() const;
  // At close: stops every copy, waits for the running ones to return, then empties the list.
  void CloseAll();

private:
  std::shared_ptr<CWMVCopy> Find(const std::wstring& id) const;

  RecordingHost* host_;
  const RecordingSettings& settings_;
  mutable std::recursive_mutex lock_;
  std::vector<std::shared_ptr<CItem>> items_;
};

}  // namespace qvl::recording
