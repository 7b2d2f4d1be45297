/*
 * Runs one thread per started download, from waiting for a free slot to the last retry.
 * StartDownload marks the row and launches the thread; DownloadWorker then fetches the playlist
 * from the node, finds the stream address in it and lets the copy list record to a fresh file,
 * again and again until a stop, an error or the retry limit. The channel list holds the state
 * shared between threads, and workers address it by id. A worker that became active must pass
 * through FinishDownload once, which gives back its slot and counts.
 */
#include "recorder/recording/DownloadWorker.h"

#include <limits.h>

#include <algorithm>
#include <filesystem>

#include <boost/regex.hpp>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/FileNameTemplate.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/recording/RecordingHost.h"
#include "recorder/recording/WMVCopyList.h"

namespace qvl::recording {

namespace {

// Folds only ASCII letters, and only in the first argument, so b must be given in lower case.
bool EqualsNoCase(std::wstring a, const wchar_t* b) {
  for (auto& c : a) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return a == b;
}

const boost::wregex& StreamAddressPattern() {
  // Built on first use and then shared by the workers. It accepts a scheme, a host, /stream/,
  // exactly 32 letters or digits and an optional extension, and the search finds it anywhere in
  // the body.
  static const boost::wregex pattern(L"[0-9a-z]+:\\/\\/[^\\/]+\\/stream\\/[0-9a-zA-Z]{32}(\\.[_0-9a-zA-Z]+)?");
  return pattern;
}

}  // namespace

CDownloadWorker::CDownloadWorker(RecordingHost& host, const RecordingSettings& settings, CWMVCopyList& copies)
    : host_(host), settings_(settings), copies_(copies) {}

// The threads use this object, so they must end before its members go. JoinAll only waits; it asks
// no worker to stop.
CDownloadWorker::~CDownloadWorker() { JoinAll(); }

bool CDownloadWorker::StartDownload(int index) {
  CChannelList& list = host_.DownloadList();
  // A start during the close would clear the stop request the close has set and outlive the copies.
  if (host_.IsClosing()) return false;
  std::wstring name, id, tip, type;
  {
    // Check and mark happen under one lock, so two starts of the same row cannot both succeed. The
    // texts are copied here because the thread works by id and does not keep the index.
    std::lock_guard guard(list.GetMutex());
    if (!list.IsValidIndex(index) || list.GetDownloadStarted(index)) return false;
    list.SetDownloadStarted(index, true);
    list.SetDownloadActive(index, false);
    // Cleared here, not by the thread: a stop asked before the thread runs must not be lost.
    list.SetStopRequested(index, false);
    list.ResetRetryCount(index);
    list.IncrementDownloadCount();
    list.GetText(index, CChannelList::kTextName, &name);
    list.GetText(index, CChannelList::kTextId, &id);
    list.GetText(index, CChannelList::kTextTip, &tip);
    list.GetText(index, CChannelList::kTextType, &type);
  }
  if (!host_.IsClosing()) host_.PostDownloadListChanged();
  std::lock_guard guard(threadsLock_);
  // Ended workers are joined here so their threads do not pile up in a long session.
  for (auto it = threads_.begin(); it != threads_.end();) {
    // The flag is the last thing a thread sets, so this join hardly waits.
    if (it->done->load()) {
      it->thread.join();
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
  // Shared ownership keeps the flag valid for the thread while entries move within the vector.
  auto done = std::make_shared<std::atomic<bool>>(false);
  threads_.push_back({std::thread([this, done, name, id, tip, type] {
                        DownloadWorker(name, id, tip, type);
                        *done = true;
                      }),
                      done});
  return true;
}

void CDownloadWorker::JoinAll() {
  std::vector<Thread> threads;
  {
    std::lock_guard guard(threadsLock_);
    // The threads are taken out under the lock but joined without it, so a long wait does not
    // block threadsLock_.
    threads.swap(threads_);
  }
  for (auto& entry : threads) {
    if (entry.thread.joinable()) entry.thread.join();
  }
}

void CDownloadWorker::Status(const std::wstring& id, const std::wstring& text) {
  host_.ReportDownloadProgress(id, text, 0, nullptr);
}

// A true result means FinishDownload has already run. The caller must return at once, or the
// counts would be lowered twice.
bool CDownloadWorker::StopSeen(const std::wstring& id) {
  if (!host_.DownloadList().IsStopRequestedById(id.c_str())) return false;
  Status(id, L"ダウンロード停止");
  FinishDownload(id);
  return true;
}

bool CDownloadWorker::FetchPlaylist(const std::wstring& url, std::wstring& body) {
  const RecordingOptions options = settings_.Get();
  CHttpGetClient client(host_.UserAgent(), options.networkBaseTimeout);
  if (!client.Get(url)) return false;
  // A playlist names one address; a large body is no playlist.
  if (client.body.size() > kMaxPlaylistBytes || text::ToUtf8(client.body).size() > kMaxPlaylistBytes) return false;
  body = client.body;
  return true;
}

// Has two phases: polling every 100 ms for a slot, then a loop of recording attempts. The strings
// are passed by value so that the thread owns them.
void CDownloadWorker::DownloadWorker(std::wstring name, std::wstring id, std::wstring tip, std::wstring type) {
  CChannelList& list = host_.DownloadList();
  Status(id, L"ダウンロード待機中");

  while (true) {
    host_.Sleep(100);
    if (list.IsStopRequestedById(id.c_str()) || host_.IsClosing()) {
      Status(id, L"ダウンロード停止");
      // A waiting worker has not been counted as active yet, so this exit lowers only the download
      // count. FinishDownload would also lower the active count.
      std::lock_guard closing(host_.ClosingLock());
      list.ClearDownloadStartedById(id.c_str());
      list.SetStopRequestedById(id.c_str(), false);
      list.DecrementDownloadCount();
      host_.RedrawDownloadRow(id);
      if (!host_.IsClosing()) host_.PostDownloadListChanged();
      return;
    }
    // The lock covers both the limit check and the increment. With a maximum of 2 and one active,
    // two waiting workers cannot both take the last slot.
    std::unique_lock closing(host_.ClosingLock());
    const RecordingOptions options = settings_.Get();
    const int max = options.downloadLimitDownloadMax;
    if (!options.downloadLimitDownloadEnable ||
        (list.GetActiveCount() < max && !list.MustWaitById(id.c_str(), max))) {
      list.SetStartTimeById(id.c_str(), host_.LocalTimeOfDay());
      // -1 stands until FinishDownload sets the real end time.
      list.SetEndTimeById(id.c_str(), -1);
      list.SetDownloadActiveById(id.c_str(), true);
      list.IncrementActiveCount();
      Status(id, L"ダウンロード開始");
      host_.Sleep(100);
      if (!host_.IsClosing()) host_.PostDownloadListChanged();
      break;
    }
  }

  while (true) {
    if (StopSeen(id)) return;
    RecordingOptions options = settings_.Get();
    host_.StartPeerCastIfNotRunning(options.peercastBasePath);
    host_.Sleep(100);
    Status(id, L"PeerCastへ接続中");

    // IDs and TIPs come from a YP: they reach the node only through the checked builders.
    std::wstring message;
    // A negative value makes RetryWait use the configured interval.
    int wait = -1;
    std::wstring body;
    const auto playlist = node::PlaylistUrl(options.networkBaseHost, id, tip);
    // Without a valid address nothing is fetched, and the case is treated like a failed
    // connection.
    bool fetched = playlist && FetchPlaylist(*playlist, body);
    if (!fetched) Status(id, L"PeerCastへ接続中...");
    if (StopSeen(id)) return;
    // A second try follows at once, before the failure counts as a retry.
    if (!fetched) fetched = playlist && FetchPlaylist(*playlist, body);
    boost::wsmatch match;
    if (!fetched) {
      message = L"PeerCastへ接続失敗";
    } else if (!boost::regex_search(body, match, StreamAddressPattern())) {
      message = L"プレイリストの解析に失敗";
    } else {
      Status(id, L"プレイリスト解析成功");
      const std::wstring streamUrl = match[0].str();
      // Each pass records one file. A split comes round again with the same stream address,
      // without a new playlist, a wait or a retry being counted.
      while (true) {
        std::wstring path;
        // On failure the status is set and the download already finished, so only the return is
        // left.
        if (!BuildRecordingPath(path, id, name, type)) return;
        if (StopSeen(id)) return;
        options = settings_.Get();
        if (copies_.Add(id, tip, options.networkBaseHost, type) != 1) {
          message = L"ダウンローダーの作成に失敗";
          break;
        }
        list.SetFilePathById(id.c_str(), path.c_str());
        Status(id, L"ダウンロード準備中");
        const int run = copies_.Run(id, streamUrl, path);
        if (run == CWMVCopyList::kSplit) continue;
        if (run == CWMVCopyList::kSplitEmpty) {
          // Every next file would meet the limit at once, each on a new connection to the node.
          EndWithEmptySplit(id, path);
          return;
        }
        host_.RedrawDownloadRow(id);
        message = L"ダウンロード終了";
        // The channel went on where the file could not: the next file need not wait the whole
        // interval. A second lets the node move past what ended it (the tags it held from
        // before a stall, which a listener that comes at once would be given again).
        if (run == CWMVCopyList::kEndedAtBrokenTag) wait = std::min(kBrokenTagRetrySeconds, settings_.Get().downloadLimitRetryInterval);
        break;
      }
    }
    if (!RetryWait(id, message, wait)) return;
  }
}

void CDownloadWorker::EndWithEmptySplit(const std::wstring& id, const std::wstring& path) {
  std::error_code error;
  const auto file = file::ToPath(path);
  // A header without a sample: nothing to keep.
  if (std::filesystem::is_regular_file(file, error)) std::filesystem::remove(file, error);
  // The row must not keep pointing at the removed file.
  host_.DownloadList().SetFilePathById(id.c_str(), L"");
  Status(id, L"ファイル分割エラー (サンプルがありません)");
  FinishDownload(id);
}

// Returns true when another attempt is due; false means the download has been finished here. A
// recording that simply ended comes here too and uses up a retry. With a maximum of 3, counts 0, 1
// and 2 each wait and go on, and count 3 ends the download.
bool CDownloadWorker::RetryWait(const std::wstring& id, const std::wstring& message, int waitSeconds) {
  CChannelList& list = host_.DownloadList();
  const RecordingOptions options = settings_.Get();
  const int retries = list.GetRetryCountById(id.c_str());
  if (retries >= options.downloadLimitRetryMax) {
    Status(id, L"リトライ終了");
    if (options.downloadLimitRetryStop) host_.StopChannel(id);
    FinishDownload(id);
    return false;
  }
  const int every = options.downloadLimitRetryForeach;
  // With every at 3, the channel is stopped at retry counts 2, 5 and 8. Testing every first avoids
  // a division by zero.
  if (options.downloadLimitRetryEnableForeach && every > 0 && (retries + 1) % every == 0) host_.StopChannel(id);
  // Counts down in the status text, looking for a stop once a second. A wait of 0 skips the loop,
  // and the worker's next StopSeen catches the request.
  for (int k = waitSeconds >= 0 ? waitSeconds : options.downloadLimitRetryInterval; k >= 1; --k) {
    Status(id, message + L"(" + std::to_wstring(k) + L")");
    if (list.IsStopRequestedById(id.c_str())) {
      if (!host_.IsClosing()) {
        Status(id, L"ダウンロード停止");
        host_.RedrawDownloadRow(id);
      }
      FinishDownload(id);
      return false;
    }
    host_.Sleep(1000);
  }
  list.IncrementRetryCountById(id.c_str());
  if (!host_.IsClosing()) host_.RedrawDownloadRow(id);
  return true;
}

// Undoes what StartDownload and the slot phase set up. It takes ClosingLock itself, so its callers
// come here without holding it.
void CDownloadWorker::FinishDownload(const std::wstring& id) {
  CChannelList& list = host_.DownloadList();
  std::lock_guard closing(host_.ClosingLock());
  list.SetDownloadActiveById(id.c_str(), false);
  list.DecrementActiveCount();
  list.SetEndTimeById(id.c_str(), host_.LocalTimeOfDay());
  list.ClearDownloadStartedById(id.c_str());
  list.SetStopRequestedById(id.c_str(), false);
  list.DecrementDownloadCount();
  host_.RedrawDownloadRow(id);
  if (!host_.IsClosing()) host_.PostDownloadListChanged();
}

// Puts together folder, optional subfolder, file name and extension, and creates the folders. Each
// failure sets a status and calls FinishDownload before returning false; output is set only on
// success.
bool CDownloadWorker::BuildRecordingPath(std::wstring& output, const std::wstring& id, const std::wstring& name,
                                         const std::wstring& type) {
  CChannelList& list = host_.DownloadList();
  // Clears the previous path first, so a failure here does not leave the row naming an older file.
  list.SetFilePathById(id.c_str(), L"");
  const RecordingOptions options = settings_.Get();
  std::wstring folder = options.downloadBasePath;
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  if (options.downloadBaseSubFolder) {
    std::wstring sub;
    SanitizeFileName(sub, name, options.downloadFormatFullwidth, options.downloadFormatUnderbar);
    // A name with nothing left after cleaning still gets a folder of its own.
    folder += (sub.empty() ? L"UNNAMED" : sub) + L"/";
  }
  // Counts wide characters of the folder alone, including the final slash.
  if (static_cast<int>(folder.size()) >= kMaxFolderLength) {
    Status(id, L"フォルダパスが長すぎます (" + std::to_wstring(folder.size()) + L"/" + std::to_wstring(kMaxFolderLength) + L")");
    FinishDownload(id);
    return false;
  }
  std::error_code error;
  const std::filesystem::path folderPath = qvl::file::ToPath(folder);
  std::filesystem::create_directories(folderPath, error);
  // If the path turns out not to be a directory and no error says why, one is supplied so that the
  // status has a reason to show.
  if (!error && !std::filesystem::is_directory(folderPath, error) && !error)
    error = std::make_error_code(std::errc::not_a_directory);
  if (error) {
    Status(id, FolderErrorText(error));
    FinishDownload(id);
    return false;
  }
  std::wstring fileName;
  if (host_.BuildRecordingFileName(id, fileName)) {
    std::wstring clean;
    // The whole generated name is cleaned, so text that came in through the channel's details is
    // covered as well.
    SanitizeFileName(clean, fileName, options.downloadFormatFullwidth, options.downloadFormatUnderbar);
    fileName = clean.empty() ? L"UNNAMED" : clean;
  } else {
    fileName = L"UNNAMED";
  }
  // Any other type, including an empty one, is saved as wmv.
  const std::wstring extension = EqualsNoCase(type, L"wma") ? L"wma" : EqualsNoCase(type, L"flv") ? L"flv" : L"wmv";
  std::wstring unique;
  // On failure unique may be empty, which FileErrorText takes to mean that the numbered names have
  // run out.
  if (!MakeUniqueFileName(folder + fileName, extension, unique, &error)) {
    Status(id, FileErrorText(unique, error));
    FinishDownload(id);
    return false;
  }
  output = unique;
  return true;
}

std::wstring CDownloadWorker::FolderErrorText(std::error_code error) {
  return L"フォルダ作成エラー (" + text::FromUtf8(error.message()) + L")";
}

std::wstring CDownloadWorker::FileErrorText(const std::wstring& path, std::error_code error) {
  if (path.empty()) return L"連番のファイル名がすべて使われています (999)";
  if (error != std::errc::filename_too_long) return L"ファイル作成エラー (" + text::FromUtf8(error.message()) + L")";
  // The error does not tell which limit was hit, so the path is measured again, in native bytes
  // because the limits count bytes.
  const std::filesystem::path asPath = file::ToPath(path);
  const std::string& bytes = asPath.native();
  std::size_t longest = 0;
  for (const auto& part : asPath) longest = std::max(longest, part.native().size());
  const auto counted = [](std::size_t length, long limit) {
    return L"ファイルパスが長すぎます (" + std::to_wstring(length) + L"/" + std::to_wstring(limit) + L")";
  };
  // An over-long part is reported before the whole path: with a NAME_MAX of 255, a 300-byte file
  // name shows 300/255.
  return longest > NAME_MAX ? counted(longest, NAME_MAX) : counted(bytes.size(), PATH_MAX);
}

}  // namespace qvl::recording
