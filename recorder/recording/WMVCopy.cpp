/*
 * Runs one recording at a time and picks the FLV recorder or the Windows Media copier by the type
 * set beforehand. Copy claims the busy flag, reports the start, runs the chosen path and finishes
 * in EndCopy, which wakes WaitUntilIdle. Stop may come from another thread; stopLock_ keeps the
 * Windows Media copier from being released while Stop uses it.
 */
#include "recorder/recording/WMVCopy.h"

#include "recorder/channels/HttpGetClient.h"
#include "recorder/recording/RecordingHost.h"
#include "recorder/wmcopy/WindowsMediaCopy.h"

namespace qvl::recording {

namespace {

// The hidden debug setting values that give the FLV recorder a log beside the file.
constexpr int kDebugExtraA = 508117235;
constexpr int kDebugExtraB = 508117236;

}  // namespace

// channelId and split_ are declared before flv_, so they are already constructed when its
// constructor receives them.
CWMVCopy::CWMVCopy(RecordingHost* host, const RecordingSettings& settings)
    : host_(host), settings_(settings), flv_(channelId, split_, host, settings) {}

int CWMVCopy::ReportStatus(const std::wstring& text, std::uint64_t streamTime, const DownloadStats* stats) {
  if (channelId.empty() || host_ == nullptr) return 0;
  host_->ReportDownloadProgress(channelId, text, streamTime, stats);
  return 1;
}

asf::HResult CWMVCopy::Copy(const std::wstring& url, const std::wstring& path) {
  // The exchange tests and claims in one step, so of two simultaneous calls one is turned away
  // without touching the other's state.
  if (busy_.exchange(true)) return asf::kUnexpected;
  // The FLV branch never sets this again, so only a Windows Media copy can report a split before
  // any sample.
  emptyFile_ = false;
  ReportStatus(L"ダウンロード開始", 0, nullptr);
  asf::HResult result = asf::kOk;
  if (type == kFlv) {
    const RecordingOptions options = settings_.Get();
    std::wstring logPath;
    // The length test protects the subtraction; "rec.flv" gives "rec.log".
    if ((options.extra == kDebugExtraA || options.extra == kDebugExtraB) && path.size() >= 4) {
      logPath = path.substr(0, path.size() - 4) + L".log";
    }
    flv_.Record(path, url, options.networkBaseTimeout, logPath);
  } else if (url.empty() || path.empty()) {
    result = asf::kInvalidArg;
  } else {
    result = CopyWindowsMedia(url, path);
  }
  EndCopy();
  return result;
}

void CWMVCopy::EndCopy() {
  {
    std::lock_guard guard(stopLock_);
    ReportStatus(L"ダウンロード終了", 0, nullptr);
    busy_ = false;
  }
  // Taken after busy_ is cleared: a waiter that still saw it set is already waiting by now, so the
  // wake-up is not lost.
  std::lock_guard guard(idleLock_);
  idle_.notify_all();
}

asf::HResult CWMVCopy::CopyWindowsMedia(const std::wstring& url, const std::wstring& path) {
  CWindowsMediaCopy::Environment env;
  env.framed = false;
  env.report = [this](const std::wstring& text, std::uint64_t time, const DownloadStats* stats) {
    ReportStatus(text, time, stats);
  };
  // Reads the settings at each call, so a changed limit reaches a running copy; a limit that is
  // switched off is passed as 0. The time-out below is instead fixed for the whole copy.
  env.limits = [this] {
    const RecordingOptions o = settings_.Get();
    return CWindowsMediaCopy::Limits{o.downloadDivideEnableDuration ? o.downloadDivideDuration : 0,
                                     o.downloadDivideEnableByteCount ? o.downloadDivideByteCount : 0};
  };
  const int timeout = settings_.Get().networkBaseTimeout;
  const std::wstring userAgent = host_ ? host_->UserAgent() : std::wstring();
  env.adminGet = [userAgent, timeout](const std::wstring& adminUrl) {
    CHttpGetClient client(userAgent, timeout);
    client.Get(adminUrl);
  };
  env.statusGet = [userAgent, timeout](const std::wstring& statusUrl) -> std::optional<std::wstring> {
    CHttpGetClient client(userAgent, timeout);
    if (!client.Get(statusUrl)) return std::nullopt;
    return std::move(client.body);
  };
  env.createReader = [timeout] { return CWindowsMediaCopy::MakeReader(timeout); };
  auto copy = CWindowsMediaCopy::Create(std::move(env));
  copy->channelId = channelId;
  copy->peercastHost = peercastHost;
  {
    std::lock_guard guard(stopLock_);
    // Published before the blocking Copy below, or Stop would have nothing to act on.
    windowsMedia_ = copy;
  }
  asf::HResult result = copy->Copy(url, path);
  split_ = copy->SplitFlag();
  emptyFile_ = copy->SamplesWritten() == 0;
  std::lock_guard guard(stopLock_);
  windowsMedia_.reset();
  return result;
}

asf::HResult CWMVCopy::Stop() {
  std::lock_guard guard(stopLock_);
  if (type == kFlv) flv_.RequestStop();
  else if (windowsMedia_) windowsMedia_->Stop();
  stopFlag_ = true;
  return asf::kOk;
}

void CWMVCopy::WaitUntilIdle() {
  std::unique_lock guard(idleLock_);
  // The predicate is tested before waiting, so an idle copier returns at once.
  idle_.wait(guard, [this] { return !busy_.load(); });
}

void CWMVCopy::Cleanup() {}

}  // namespace qvl::recording
