// The relay panel of the play view: the node's relay list, forgetting play states, and the
// connect, bump, stop and keep requests for the selected channels.
#include <QPushButton>

#include "platform/ui/MenuTable.h"

#include "recorder/window/ChannelDlg.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/WindowMessages.h"

using qvl::settings::RecorderSettings;
using qvl::ui::MenuItemSpec;

// Once the main window is gone nothing is called, so callers see an empty selection. The channels
// are asked for once, before the first call, and function runs on the caller's thread before this
// returns, which lets callers pass lambdas that capture locals by reference.
void CChannelDlg::ForEachSelectedChannel(const std::function<void(int channel)>& function, bool validId) {
  if (!app_.mainWindow.IsAlive()) return;
  for (int channel : SelectedChannels(validId)) function(channel);
}

// Adds nothing when PlaylistUrl yields no URL for the ID and tip, so requests can end up shorter
// than the selection.
void CChannelDlg::AddPlaylistUrl(std::vector<std::wstring>& requests, int channel) const {
  std::wstring id, tip;
  app_.channelList.GetId(channel, &id);
  app_.channelList.GetTip(channel, &tip);
  if (auto url = qvl::node::PlaylistUrl(app_.settings.Text(&RecorderSettings::networkBaseHost), id, tip))
    requests.push_back(std::move(*url));
}

// The host is read once, so one batch goes to one node. A channel whose ID gives no AdminUrl is
// left out of it.
void CChannelDlg::SendRelayCommand(int kind, qvl::node::AdminCommand command) {
  const std::wstring host = app_.settings.Text(&RecorderSettings::networkBaseHost);
  std::vector<std::wstring> requests;
  ForEachSelectedChannel(
      [&](int channel) {
        std::wstring id;
        app_.channelList.GetId(channel, &id);
        if (auto url = qvl::node::AdminUrl(host, command, id)) requests.push_back(std::move(*url));
      },
      true);
  app_.StartAdminThread(kind, std::move(requests));
}

void CChannelDlg::OnRelayFetch() {
  // The worker holds the app and its own copy of the window handle but not this dialog, so it
  // touches no member of the panel.
  app_.StartWorker([&app = app_, window = app_.mainWindow] {
    app.RefreshRelayStatus(app.channelList, window.IsAlive() ? &window : nullptr);
    // The relayed channels enter the play view: filters and views again, then the counts.
    if (!app.onChannelStatesChanged && window.IsAlive()) {
      // Runs only when onChannelStatesChanged is empty; with that hook set, none of these three
      // steps happens here.
      app.UpdateChannelState();
      app.RebuildChannelViews();
      app.PostCountsChanged();
    }
  });
}

void CChannelDlg::OnRelayForget() {
  ForEachSelectedChannel([this](int channel) { app_.channelList.ClearPlayState(channel); }, false);
  // The play states are cleared before the filter state and views are renewed, so the rebuild
  // starts from the forgotten state.
  app_.ResetChannelFilterState(false);
  app_.UpdateChannelState();
  app_.RebuildChannelViews();
  PostCountsChanged();
  OnSelectionChanged();
}

void CChannelDlg::OnRelaySettings() {
  app_.settings.tabConfigLast = 0;  // the PeerCast page
  if (runOptions) runOptions();
}

void CChannelDlg::OnRelayConnect() {
  std::vector<std::wstring> requests;
  // A connect asks for the playlist URL instead of an AdminUrl, which is why it does not go
  // through SendRelayCommand.
  ForEachSelectedChannel([&](int channel) { AddPlaylistUrl(requests, channel); }, true);
  app_.StartAdminThread(CMainApp::kAdminConnect, std::move(requests));
}

std::vector<MenuItemSpec> CChannelDlg::StopAllMenuTable() {
  return {{kCmdStopIdleRelays, L"リスナー/リレーのないチャンネルをすべて切断(&B)"},
          {kCmdStopRelaysWithoutListeners, L"リスナーのないチャンネルをすべて切断(&L)"},
          {kCmdStopRelaysWithoutRelays, L"リレーのないチャンネルをすべて切断(&R)"},
          {kCmdStopAllRelays, L"チャンネルをすべて切断(&A)"}};
}

void CChannelDlg::OnRelayStopAllButton() { ShowPopup(StopAllMenuTable()); }
