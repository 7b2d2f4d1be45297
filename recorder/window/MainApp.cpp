/*
 * Sets up and ends the application object, keeps the status texts and carries the recording
 * workers' reports to the window. A worker's text is first stored, in the download list or the
 * locked pane array, and then a message is posted so that the window's thread does the painting.
 * Nothing is posted once closing is set. The destructor therefore sets closing first, then ends
 * the recordings and joins the remaining workers last.
 */
#include "recorder/window/MainApp.h"

#include <cstdarg>
#include <cwchar>
#include <ctime>
#include <thread>

#include "recorder/channels/UserAgent.h"
#include "recorder/recording/RecordingServices.h"
#include "recorder/window/WindowMessages.h"

// ownStore_ is declared before settings, so the store already exists when the reference binds to
// it; the order of these two members must stay.
CMainApp::CMainApp()
    : ownStore_(std::make_unique<qvl::settings::RecorderSettings>()), settings(*ownStore_) {
  stopCopy = [this](const std::wstring& id) { copyList.Stop(id); };
  closeAllCopies = [this] { CloseRecordings(); };
  views.Attach(&channelList);
}

CMainApp::CMainApp(qvl::settings::RecorderSettings& store) : settings(store) {
  stopCopy = [this](const std::wstring& id) { copyList.Stop(id); };
  closeAllCopies = [this] { CloseRecordings(); };
  views.Attach(&channelList);
}

CMainApp::~CMainApp() {
  // No recording outlives the application object, even when the window never closed.
  closing = 1;
  // Every row is asked to stop before CloseRecordings starts waiting for the first one.
  for (int i = 0; i < downloadList.GetCount(); ++i) downloadList.SetStopRequested(i, true);
  CloseRecordings();
  JoinWorkers();
}

void CMainApp::CloseRecordings() {
  copyList.CloseAll();
  downloadWorker.JoinAll();
}

bool CMainApp::SetStatusText(int pane, const wchar_t* text) {
  // A null text or a pane outside 0..2 leaves the old text in place; an empty string is accepted
  // and replaces it.
  if (!text || pane < 0 || pane > 2) return false;
  std::lock_guard guard(statusLock_);
  statusTexts_[pane] = text;
  return true;
}

void CMainApp::ShowLaunchFailure(const std::wstring& text) {
  if (text.empty()) return;
  SetStatusText(0, text.c_str());
  if (!closing) mainWindow.PostApp(kMsgStatusText, 0);
}

std::wstring CMainApp::GetStatusText(int pane) const {
  if (pane < 0 || pane > 2) return {};
  std::lock_guard guard(statusLock_);
  // Returns a copy made under the lock, so a later SetStatusText cannot change what the caller
  // holds.
  return statusTexts_[pane];
}

void CMainApp::ReportDownloadProgress(const std::wstring& id, const std::wstring& text, std::uint64_t sampleTime,
                                      const DownloadStats* stats) {
  if (!Posting()) return;
  qvl::recording::StoreDownloadProgress(downloadList, id, text, sampleTime, stats);
  mainWindow.PostApp(kMsgDownloadRow, downloadList.IndexOfId(id.c_str()));
}

void CMainApp::ReportDownloadStatusF(const std::wstring& id, const wchar_t* format, ...) {
  wchar_t buffer[2048];
  va_list args;
  va_start(args, format);
  // vswprintf returns a negative number when the text does not fit, not the length needed; 2047
  // characters and the terminator are the most it holds.
  const int written = std::vswprintf(buffer, 2048, format, args);
  va_end(args);
  // A text that does not fit is cut at the buffer rather than dropped.
  if (written < 0) buffer[2047] = L'\0';
  ReportDownloadProgress(id, buffer, 0, nullptr);
}

void CMainApp::PostCountsChanged() {
  if (Posting()) mainWindow.PostApp(kMsgCountsChanged);
}

void CMainApp::RedrawDownloadRow(const std::wstring& id) {
  // Only the GUI thread paints: the row is redrawn from a posted message.
  if (Posting()) mainWindow.PostApp(kMsgDownloadRow, downloadList.IndexOfId(id.c_str()));
}

bool CMainApp::BuildRecordingFileName(const std::wstring& id, std::wstring& out) {
  return qvl::recording::BuildRecordingFileName(downloadList, id, settings.Text(&qvl::settings::RecorderSettings::downloadFormatFilename), out);
}

std::wstring CMainApp::GetUserAgentString() const {
  using S = qvl::settings::RecorderSettings;
  return SelectUserAgent(settings.Value(&S::networkBaseSelectUserAgent), settings.Text(&S::networkBaseUserAgent));
}

void CMainApp::Sleep(int milliseconds) {
  if (sleepFunction) {
    sleepFunction(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

int CMainApp::LocalTimeOfDay() {
  const std::tm local = LocalTime();
  // 01:02:03 gives 3600 + 120 + 3 = 3723; midnight is 0.
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}
