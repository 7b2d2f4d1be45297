#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "recorder/recording/RecordingSettings.h"

namespace qvl::recording {

class CWMVCopyList;
class RecordingHost;

// The download workers: one thread per started download-list entry that waits for a slot,
// asks the node for the playlist, names the files, records through the copy list, splits at
// the limits and retries. The threads are kept and joined, never detached.
class CDownloadWorker {
public:
  static constexpr int kMaxFolderLength = 250;
  // A playlist is one address; a larger body is not a playlist.
  static constexpr std::size_t kMaxPlaylistBytes = 64 * 1024;
  // The wait after a file that ended at a tag the recorder would not append, the node sending on.
  static constexpr int kBrokenTagRetrySeconds = 1;

  CDownloadWorker(RecordingHost& host, const RecordingSettings& settings, CWMVCopyList& copies);
  ~CDownloadWorker();  // joins every worker
  CDownloadWorker(const CDownloadWorker&) = delete;
  CDownloadWorker& operator=(const CDownloadWorker&) = delete;

  // The start path of an idle entry: started, not active, retries 0, download count + 1, then
  // the worker thread. False for an entry that is not idle or out of range.
  bool StartDownload(int index);
  // Waits for every worker thread to end (the close path stops them first).
  void JoinAll();

  // The thread body; public for the callers that run it themselves.
  void DownloadWorker(std::wstring name, std::wstring id, std::wstring tip, std::wstring type);
  bool BuildRecordingPath(std::wstring& output, const std::wstring& id, const std::wstring& name,
                          const std::wstring& type);
  // waitSeconds: the countdown, the retry interval when negative.
  bool RetryWait(const std::wstring& id, const std::wstring& message, int waitSeconds = -1);
  void FinishDownload(const std::wstring& id);

  // The status of a recording file that could not be made, from what MakeUniqueFileName left:
  // the candidate path and the error (no path: every numbered name is taken). A path beyond the
  // system's limits is counted as they count it: the bytes of its longest part against
  // NAME_MAX when that part is too long, else the bytes of the whole path against PATH_MAX.
  static std::wstring FileErrorText(const std::wstring& path, std::error_code error);
  static std::wstring FolderErrorText(std::error_code error);

private:
  void Status(const std::wstring& id, const std::wstring& text);
  bool StopSeen(const std::wstring& id);
  bool FetchPlaylist(const std::wstring& url, std::wstring& body);
  // A file that met its limit before its first sample: the file goes and the download ends.
  void EndWithEmptySplit(const std::wstring& id, const std::wstring& path);

  RecordingHost& host_;
  const RecordingSettings& settings_;
  CWMVCopyList& copies_;
  struct Thread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex threadsLock_;
  std::vector<Thread> threads_;
};

}  // namespace qvl::recording
