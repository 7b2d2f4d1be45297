#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/recording/RecordingHost.h"
#include "recorder/recording/RecordingServices.h"

namespace qvl::recording {

// A recorder window stand-in: keeps the download list as the window does, logs every status text,
// never sleeps.
class FakeHost : public RecordingHost {
public:
  CChannelList& DownloadList() override { return list; }
  std::recursive_mutex& ClosingLock() override { return closingLock; }
  bool IsClosing() const override { return closing; }
  void ReportDownloadProgress(const std::wstring& id, const std::wstring& text, std::uint64_t sampleTime,
                              const DownloadStats* stats) override {
    if (closing) return;
    StoreDownloadProgress(list, id, text, sampleTime, stats);  // as the window stores it
    std::lock_guard guard(lock);
    statuses.push_back(text);
  }
  void RedrawDownloadRow(const std::wstring&) override {}
  void PostDownloadListChanged() override {}
  bool BuildRecordingFileName(const std::wstring& id, std::wstring& out) override {
    out = fileName.empty() ? id : fileName;
    return !failFileName;
  }
  void StopChannel(const std::wstring& id) override {
    {
      std::lock_guard guard(lock);
      stopped.push_back(id);
    }
    // As the window sends it, to the node named.
    if (!stopNode.empty()) StopRelayedChannel(stopNode, id, UserAgent(), 2000);
  }
  void StartPeerCastIfNotRunning(const std::wstring&) override {}
  std::wstring UserAgent() override { return L"Quorvel-test"; }
  void Sleep(int ms) override {
    std::lock_guard guard(lock);
    slept += ms;
  }
  int LocalTimeOfDay() override { return 3600; }

  std::vector<std::wstring> Statuses() {
    std::lock_guard guard(lock);
    return statuses;
  }
  bool Saw(const std::wstring& text) {
    auto all = Statuses();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  CChannelList list;
  std::recursive_mutex closingLock;
  std::atomic<bool> closing{false};
  std::mutex lock;
  std::vector<std::wstring> statuses;
  std::vector<std::wstring> stopped;
  // host:port of a node that gets the stops; none when empty.
  std::wstring stopNode;
  std::wstring fileName;
  bool failFileName = false;
  long long slept = 0;
};

}  // namespace qvl::recording
