#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "recorder/channels/DownloadStats.h"

class CChannelList;

namespace qvl::recording {

// What the recording engine needs of the recorder's application and main window. The window
// implements it; tests bring their own.
class RecordingHost {
public:
  virtual ~RecordingHost() = default;

  virtual CChannelList& DownloadList() = 0;
  // Held around a worker's slot test, slot taking and end.
  virtual std::recursive_mutex& ClosingLock() = 0;
  virtual bool IsClosing() const = 0;

  // Stores the status text (and the stream time in 100 ns when not 0, and the statistics when
  // given) in the download entry and redraws its row; nothing while closing.
  virtual void ReportDownloadProgress(const std::wstring& id, const std::wstring& text, std::uint64_t sampleTime,
                                      const DownloadStats* stats) = 0;
  virtual void RedrawDownloadRow(const std::wstring& id) = 0;
  // The download list changed (counts, states); posted only while not closing.
  virtual void PostDownloadListChanged() = 0;
  // The file name of a recording from the file-name template; false when it cannot be built.
  virtual bool BuildRecordingFileName(const std::wstring& id, std::wstring& out) = 0;
  // The retry rule's "/admin?cmd=stop" for the channel on the local node; never sent for a
  // channel the node broadcasts itself (StopRelayedChannel).
  virtual void StopChannel(const std::wstring& id) = 0;
  virtual void StartPeerCastIfNotRunning(const std::wstring& path) = 0;
  virtual std::wstring UserAgent() = 0;

  // Waits of the polling loops; tests make them instant.
  virtual void Sleep(int milliseconds) = 0;
  // Local time of day in seconds after midnight.
  virtual int LocalTimeOfDay() = 0;
};

}  // namespace qvl::recording
