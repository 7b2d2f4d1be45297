// The application object's control of the local PeerCast node.
#include <chrono>

#include "platform/file/PathText.h"
#include "platform/process/ProcessHandle.h"
#include "platform/process/ProcessList.h"
#include "platform/process/Spawn.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/recording/RecordingServices.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/WindowMessages.h"

void CMainApp::StopChannel(const std::wstring& id) {
  // Never the node's own broadcast: the stop would end it for every listener.
  qvl::recording::StopRelayedChannel(settings.Text(&qvl::settings::RecorderSettings::networkBaseHost), id, GetUserAgentString(),
                                     settings.Value(&qvl::settings::RecorderSettings::networkBaseTimeout));
}

bool CMainApp::StartPeerCast(const std::wstring& path) {
  std::lock_guard guard(nodeStartLock_);
  // A bare name starts nothing; a relative path is the node beside our program.
  if (path.empty() || qvl::file::ToPath(path).parent_path().empty()) return false;
  const auto program = AbsoluteProgramPath(path, ProgramBase());
  if (qvl::process::IsProgramRunning(program)) return false;
  const auto started = qvl::process::SpawnDetached({program.string(), {}, program.parent_path()});
  if (started) startedNode_ = started.pid;
  return static_cast<bool>(started);
}

void CMainApp::StartPeerCastIfNotRunning(const std::wstring& path) { StartPeerCast(path); }

bool CMainApp::TakeAdminKind(int kind) {
  if (kind < 0 || kind > 3) return false;
  bool expected = false;
  return adminBusy_[kind].compare_exchange_strong(expected, true);
}

void CMainApp::StartAdminThread(int kind, std::vector<std::wstring> urls) {
  if (urls.empty()) return;
  // A batch of a kind still running drops the new one: a second bump press sends nothing.
  // The flag is taken here, before the thread exists, so two quick presses cannot both send.
  if (!TakeAdminKind(kind)) return;
  try {
    // The kind is free only once the thread counts as ended, so the next batch joins it.
    StartWorker([this, copy = std::move(urls)] { SendAdminBatch(copy); }, [this, kind] { adminBusy_[kind] = false; });
  } catch (...) {
    adminBusy_[kind] = false;
    throw;
  }
}

void CMainApp::RunAdminRequests(int kind, const std::vector<std::wstring>& urls) {
  if (!TakeAdminKind(kind)) return;
  SendAdminBatch(urls);
  adminBusy_[kind] = false;
}

void CMainApp::SendAdminBatch(const std::vector<std::wstring>& urls) {
  CHttpGetClient client(GetUserAgentString(), settings.Value(&qvl::settings::RecorderSettings::networkBaseTimeout));
  for (const auto& url : urls) {
    if (adminRequestFunction) {
      adminRequestFunction(url);
    } else {
      client.Get(url);
    }
  }
}

bool CMainApp::AdminBusy(int kind) const { return kind >= 0 && kind <= 3 && adminBusy_[kind]; }

std::size_t CMainApp::KeptAdminWorkers() {
  std::lock_guard guard(workersLock_);
  return workers_.size();
}

void CMainApp::JoinWorkers() {
  // A worker may start another (a stop-all sends its stops as a batch): join until none is left.
  for (;;) {
    std::vector<AdminWorker> running;
    {
      std::lock_guard guard(workersLock_);
      running.swap(workers_);
    }
    if (running.empty()) return;
    for (auto& worker : running) {
      if (worker.thread.joinable()) worker.thread.join();
    }
  }
}

bool CMainApp::FetchRelayedChannels(std::vector<RelayedChannel>& out) {
  CHttpGetClient client(GetUserAgentString(), settings.Value(&qvl::settings::RecorderSettings::networkBaseTimeout));
  if (!client.Get(qvl::node::RelayStatusUrl(settings.Text(&qvl::settings::RecorderSettings::networkBaseHost)))) return false;
  return ParseRelayedChannels(client.body, out);
}

void CMainApp::RefreshRelayStatus(CChannelList& list, const qvl::ui::WindowHandle* statusWindow) {
  auto show = [&](const wchar_t* text) {
    if (!statusWindow) return;
    SetStatusText(0, text);
    if (!closing) statusWindow->PostApp(kMsgStatusText, 0);
  };
  show(L"接続情報取得中");
  CHttpGetClient client(GetUserAgentString(), settings.Value(&qvl::settings::RecorderSettings::networkBaseTimeout));
  if (!client.Get(qvl::node::RelayStatusUrl(settings.Text(&qvl::settings::RecorderSettings::networkBaseHost)))) {
    show(L"接続情報取得失敗");
    return;
  }
  std::vector<RelayedChannel> relayed;
  const bool parsed = ParseRelayedChannels(client.body, relayed);
  if (parsed) {
    if (settings.Value(&qvl::settings::RecorderSettings::peercastInfoDelete)) list.ClearPlayStateAll();
    for (const auto& channel : relayed)
      list.SetPlayStateById(channel.id.c_str(), channel.listeners > 0, channel.relays > 0);
  }
  if (onChannelStatesChanged) onChannelStatesChanged();
  PostCountsChanged();
  // A reply that is not a relay list is a failure, not a completed fetch.
  show(parsed ? L"接続情報取得完了" : L"接続情報取得失敗");
}

void CMainApp::StopRelaysWhere(const std::function<bool(const RelayedChannel&)>& rule) {
  std::vector<RelayedChannel> relayed;
  if (!FetchRelayedChannels(relayed)) return;
  std::vector<std::wstring> urls;
  for (const auto& channel : relayed) {
    if (!rule(channel)) continue;
    // An ID that is not a channel ID never reaches the node's query.
    if (auto url = qvl::node::AdminUrl(settings.Text(&qvl::settings::RecorderSettings::networkBaseHost), qvl::node::AdminCommand::Stop, channel.id))
      urls.push_back(*url);
  }
  StartAdminThread(kAdminStop, std::move(urls));
}

void CMainApp::StopAllRelays() {
  StopRelaysWhere([](const RelayedChannel&) { return true; });
}
void CMainApp::StopIdleRelays() {
  StopRelaysWhere([](const RelayedChannel& c) { return c.listeners <= 0 && c.relays <= 0; });
}
void CMainApp::StopRelaysWithoutListeners() {
  StopRelaysWhere([](const RelayedChannel& c) { return c.listeners <= 0; });
}
void CMainApp::StopRelaysWithoutRelays() {
  StopRelaysWhere([](const RelayedChannel& c) { return c.relays <= 0; });
}

void CMainApp::CloseProgramByPath(const std::wstring& path) {
  if (path.empty()) return;
  const auto program = AbsoluteProgramPath(path, ProgramBase());
  // Only the node we started, or one of ours running exactly that executable: never a process
  // that merely shares its name, and never by a pid that may have been reused (pidfd).
  std::optional<qvl::process::ProcessHandle> node;
  if (startedNode_ > 0) node = qvl::process::ProcessHandle::Open(startedNode_, program);
  if (!node) {
    const auto found = qvl::process::FindOwnProcess(program);
    if (!found) return;
    node = qvl::process::ProcessHandle::Open(found->pid, program);
  }
  if (!node) return;
  using namespace std::chrono_literals;
  node->CloseGracefully(500ms, [&] { StartProgramInFolder(qvl::file::FromPath(program), {L"-kill"}, ProgramBase()); }, 1000ms);
}
