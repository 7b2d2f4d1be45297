// The channel tab's commands on the selected channels: players, tools, downloads, web pages,
// copies, filter patterns and the click actions.
#include <QTabBar>

#include <algorithm>
#include <cwctype>

#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/window/ChannelDetails.h"
#include "recorder/window/ChannelDlg.h"
#include "recorder/window/ChannelLaunch.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/WindowMessages.h"

using qvl::settings::RecorderSettings;
using qvl::ui::MenuItemSpec;

namespace {

constexpr const wchar_t* kProgramName = L"Quorvel";

// Our menu texts mark mnemonics with "&": a name from the settings keeps its own "&".
std::wstring MenuName(const std::wstring& name) {
  std::wstring out;
  for (wchar_t c : name) {
    // Doubling makes the menu draw one literal ampersand: "R&B" becomes "R&&B", and the B does not
    // turn into a mnemonic.
    if (c == L'&') out += L'&';
    out += c;
  }
  return out;
}

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// The encoded name a YP gives is meant to be a query value already; anything else in it (a "&",
// "#", a blank, non-ASCII) is encoded here, so the name can never add or cut query parts.
std::wstring QueryValue(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The ASCII test comes first because iswalnum depends on the locale and may accept accented or
    // Japanese letters, which have to be encoded.
    const bool plain = (c < 0x80 && std::iswalnum(c)) || c == L'-' || c == L'_' || c == L'.' || c == L'*' ||
                       c == L'~' || c == L'+';
    // A "%" is kept only as the start of a complete escape. In "a%20b" it passes and the two
    // digits then pass as plain characters, so nothing is encoded twice; in "50%" no digits
    // follow, so the sign itself is encoded. The length test keeps both lookups inside the text.
    if (plain || (c == L'%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]))) {
      out += c;
      continue;
    }
    std::wstring encoded;
    UrlEncode(std::wstring_view(&text[i], 1), encoded);
    out += encoded;
  }
  return out;
}

// Empty texts leave no blank line and the result has no closing line break: "a", "" and "b" give
// two lines. This lets OnCopy add an empty text for a channel that has nothing to copy.
std::wstring JoinLines(const std::vector<std::wstring>& texts) {
  std::wstring joined;
  for (const auto& text : texts) {
    if (text.empty()) continue;
    if (!joined.empty()) joined += L"\r\n";
    joined += text;
  }
  return joined;
}

}  // namespace

std::vector<int> CChannelDlg::SelectedChannels(bool validId) const {
  std::vector<int> rows = list_->GetSelectedRows();
  // Callers depend on list order for launches, copied lines and patterns, so the rows are sorted
  // whatever order the control reports them in.
  std::sort(rows.begin(), rows.end());
  std::vector<int> channels;
  for (int row : rows) {
    // Rows belong to the current view, while everything after this uses indices of the channel
    // list. A row without a channel is dropped, so the result can be shorter than the selection.
    const int channel = app_.ViewRowToChannel(row);
    if (channel < 0) continue;
    if (validId && !app_.channelList.GetIdValid(channel)) continue;
    channels.push_back(channel);
  }
  return channels;
}

// It only asks; each caller decides what counts as many and calls it before launching anything.
// Any answer but Yes stops the command.
bool CChannelDlg::ConfirmMany() {
  return qvl::ui::MessageBox(this,
                             L"複数のチャンネルが選択されています。\n選択されたすべてのチャンネルに処理が実行されます。\n"
                             L"実行しますか？",
                             kProgramName, qvl::ui::MB_ICONINFORMATION | qvl::ui::MB_YESNO) == qvl::ui::IDYES;
}

bool CChannelDlg::Copy(const std::wstring& text) {
  // The platform clipboard is used only when the hook is unset, not as a second try when the hook
  // returns false.
  return copyToClipboard ? copyToClipboard(text) : qvl::ui::CopyToClipboard(text);
}

void CChannelDlg::RegisterChannelCommands() {
  commands.On(kCmdPlay, [this] { OnPlay(); });
  commands.On(kCmdAddToDownloads, [this] { OnAddToDownloadList(); });
  commands.On(kCmdStartDownload, [this] { OnStartDownload(); });
  commands.On(kCmdOpenContact, [this] { OnOpenContactUrl(false); });
  commands.On(kCmdOpenContactInBoardBrowser, [this] { OnOpenContactUrl(true); });
  commands.On(kCmdOpenChatUrl, [this] { OnOpenYellowPagePage(L"chat.php?cn="); });
  commands.On(kCmdOpenStatsUrl, [this] { OnOpenYellowPagePage(L"getgmt.php?cn="); });
  commands.On(kCmdOpenYellowPageUrl, [this] { OnOpenYellowPageUrl(); });
  for (int id : {kCmdCopyName, kCmdCopyDetails, kCmdCopyDetailsMultiline, kCmdCopyContactUrl, kCmdCopyChatUrl,
                 kCmdCopyStatsUrl, kCmdCopyPlaylistUrl, kCmdCopyStreamUrl, kCmdCopyIpAddress, kCmdCopyHostName})
    commands.On(id, [this, id] { OnCopy(id); });
  commands.On(kCmdNewFilter, [this] { OnNewFilter(); });
  // The offset from the first id is the preset's own index, matching the ids that ContextMenuTable
  // gives out: the first id plus 2 means filter 2.
  commands.OnRange(kCmdAddToFilterFirst, kCmdAddToFilterLast, [this](int id) { OnAddToFilter(id - kCmdAddToFilterFirst); });
  commands.On(kCmdOpenDownloadFolder, [this] { OnOpenDownloadFolder(); });
  commands.On(kCmdToolSettings, [this] { OnToolSettings(); });
  commands.OnRange(kCmdRunToolFirst, kCmdRunToolLast, [this](int id) { OnTool(id - kCmdRunToolFirst); });
  // These values are shared with the kActions order in OnListDoubleClick and the check marks in
  // ContextMenuTable; a change to one has to be made in all three.
  const std::pair<int, int> doubles[] = {{kCmdDoublePlay, 0}, {kCmdDoubleAdd, 1}, {kCmdDoubleStart, 2}};
  for (auto [id, value] : doubles) commands.On(id, [this, value] { app_.settings.operationChannelDouble = value; });
  // The order differs from the double click: here 2 starts a download and 3 adds to the list, so
  // the two settings cannot share a table.
  const std::pair<int, int> middles[] = {
      {kCmdMiddleBoardBrowser, 0}, {kCmdMiddleContact, 1}, {kCmdMiddleStart, 2}, {kCmdMiddleAdd, 3}};
  for (auto [id, value] : middles) commands.On(id, [this, value] { app_.settings.operationChannelMiddle = value; });

  // The worker's job captures the application object and not this page, so it touches no widget
  // from the worker. The application has to outlive the job.
  commands.On(kCmdStopIdleRelays, [this] { app_.StartWorker([&app = app_] { app.StopIdleRelays(); }); });
  commands.On(kCmdStopRelaysWithoutListeners,
              [this] { app_.StartWorker([&app = app_] { app.StopRelaysWithoutListeners(); }); });
  commands.On(kCmdStopRelaysWithoutRelays,
              [this] { app_.StartWorker([&app = app_] { app.StopRelaysWithoutRelays(); }); });
  commands.On(kCmdStopAllRelays, [this] { app_.StartWorker([&app = app_] { app.StopAllRelays(); }); });
}

std::vector<MenuItemSpec> CChannelDlg::ContextMenuTable() {
  auto& s = app_.settings;
  // An out-of-range setting is put back to 0 in the settings themselves, not just for display, so
  // exactly one entry of each click-action group is checked.
  if (s.operationChannelDouble < 0 || s.operationChannelDouble > 2) s.operationChannelDouble = 0;
  if (s.operationChannelMiddle < 0 || s.operationChannelMiddle > 3) s.operationChannelMiddle = 0;

  // Nothing here ties the entries into an exclusive group; a single check mark results from
  // comparing one setting with a different value for each entry.
  auto radio = [](int id, const wchar_t* text, bool checked) {
    MenuItemSpec item{id, text};
    item.checkable = true;
    item.checked = checked;
    return item;
  };
  // A separator, then one entry per enabled item below the id limit.
  auto appendNamed = [](std::vector<MenuItemSpec>& menu, int count, int firstId, auto enabled, auto name) {
    // The separator waits for the first enabled item, so a list with none enabled does not end in
    // a stray line.
    bool first = true;
    // The limit applies to the index and not to the number of entries shown: disabled items use up
    // places too, and index 49 is the last that can appear.
    for (int i = 0; i < std::min(count, kMenuListMax); ++i) {
      if (!enabled(i)) continue;
      if (first) menu.push_back(MenuItemSpec::Separator());
      first = false;
      // The id is built from the item's index with gaps left in. With items 0 and 2 enabled the
      // ids are firstId and firstId + 2, and the handler gets the right index back by subtraction.
      menu.push_back({firstId + i, MenuName(name(i))});
    }
  };

  MenuItemSpec filters{0, L"フィルタ(&F)"};
  filters.children.push_back({kCmdNewFilter, L"新規フィルタ作成(&N)"});
  appendNamed(filters.children, s.filters.GetCount(), kCmdAddToFilterFirst,
              [&](int i) { return s.filters.GetEnabled(i); },
              [&](int i) {
                std::wstring name;
                s.filters.GetName(i, &name);
                return name;
              });
  MenuItemSpec tools{0, L"ツール(&T)"};
  tools.children.push_back({kCmdToolSettings, L"ツール設定(&N)"});
  appendNamed(tools.children, s.tools.GetCount(), kCmdRunToolFirst, [&](int i) { return s.tools.GetEnabled(i) != 0; },
              [&](int i) {
                std::wstring name;
                s.tools.GetName(i, name);
                return name;
              });

  // Read after the range correction above, so the comparisons below work on valid values.
  const int dbl = s.operationChannelDouble;
  const int mid = s.operationChannelMiddle;
  return {
      {kCmdPlay, L"プレイヤーで再生(&P)"},
      MenuItemSpec::Separator(),
      {kCmdAddToDownloads, L"ダウンロードリストに追加(&A)"},
      {kCmdStartDownload, L"ダウンロード開始(&D)"},
      MenuItemSpec::Separator(),
      {kCmdOpenContact, L"コンタクトURLを開く(&C)"},
      {kCmdOpenContactInBoardBrowser, L"BBSブラウザでコンタクトURLを開く(&S)"},
      {kCmdOpenChatUrl, L"チャットURLを開く(&D)"},
      {kCmdOpenStatsUrl, L"統計URLを開く(&E)"},
      MenuItemSpec::Separator(),
      {0,
       L"コピー(&O)",
       false,
       true,
       false,
       {{kCmdCopyName, L"チャンネル名をコピー(&1)"},
        {kCmdCopyDetails, L"チャンネル詳細をコピー(&2)"},
        {kCmdCopyContactUrl, L"コンタクトURLをコピー(&3)"},
        {kCmdCopyPlaylistUrl, L"プレイリストURLをコピー(&4)"},
        {kCmdCopyStreamUrl, L"ストリームURLをコピー(&5)"},
        MenuItemSpec::Separator(),
        {0,
         L"その他(&X)",
         false,
         true,
         false,
         {{kCmdCopyDetailsMultiline, L"チャンネル詳細 複数行(&1)"},
          {kCmdCopyChatUrl, L"チャットURL(&2)"},
          {kCmdCopyStatsUrl, L"統計URL(&3)"},
          {kCmdCopyIpAddress, L"IPアドレス(&4)"},
          {kCmdCopyHostName, L"ホスト名(&5)"}}}}},
      filters,
      tools,
      {kCmdOpenDownloadFolder, L"ダウンロードフォルダを開く(&O)"},
      MenuItemSpec::Separator(),
      {0,
       L"ダブルクリックの動作(&B)",
       false,
       true,
       false,
       {radio(kCmdDoublePlay, L"プレイヤーで再生(&P)", dbl == 0),
        radio(kCmdDoubleAdd, L"ダウンロードリストに追加(&A)", dbl == 1),
        radio(kCmdDoubleStart, L"ダウンロード開始(&D)", dbl == 2)}},
      {0,
       L"ミドルクリックの動作(&M)",
       false,
       true,
       false,
       {radio(kCmdMiddleBoardBrowser, L"2chブラウザでコンタクトURLを開く(&S)", mid == 0),
        radio(kCmdMiddleContact, L"コンタクトURLを開く(&C)", mid == 1),
        radio(kCmdMiddleStart, L"ダウンロード開始(&D)", mid == 2),
        radio(kCmdMiddleAdd, L"ダウンロードリストに追加(&A)", mid == 3)}},
  };
}

void CChannelDlg::OnListRightClick() { ShowPopup(ContextMenuTable()); }

void CChannelDlg::OnListDoubleClick() {
  constexpr int kActions[] = {kCmdPlay, kCmdAddToDownloads, kCmdStartDownload};
  const int action = app_.settings.operationChannelDouble;
  // The range is tested again because the setting is corrected only when the context menu is
  // built, and a double click can come before that. Dispatching by id runs the same handler as the
  // menu entry.
  if (action >= 0 && action <= 2) commands.Dispatch(kActions[action]);
}

void CChannelDlg::OnYellowPageStripRightClick(int tab) {
  const auto& strip = app_.views.ypTabs;
  const int index = tab - 1;  // tab 0 is "すべて"
  // Tab 0 gives index -1 and ends here, as does a click that hit no tab. Tab 3 goes on with index
  // 2.
  if (!strip.IsValidIndex(index)) return;
  std::wstring name, url;
  strip.GetTabName(index, &name);
  strip.GetTabUrl(index, &url);
  // The menu command carries only its id, so the address is kept in the member for
  // OnOpenYellowPageUrl. It has to be set before the menu opens.
  stripMenuUrl_ = url;
  ShowPopup({{kCmdOpenYellowPageUrl, MenuName(name) + L"のURLを開く(&Y)"}});
}

void CChannelDlg::OnPlay() {
  // The question counts selected rows, before any are dropped for lacking a player or being
  // blocked. Asking first means a refusal leaves no channel marked as playing and shows no block
  // message.
  if (list_->GetSelectedRows().size() > 1 && !ConfirmMany()) return;
  auto& s = app_.settings;
  auto& channels = app_.channelList;
  const std::wstring node = s.Text(&RecorderSettings::networkBaseHost);
  // Launches are prepared in full first and run at the end. The view rebuild in between can change
  // which row shows which channel, but no longer affects what is started.
  std::vector<ChannelLaunch> launches;
  for (int channel : SelectedChannels(false)) {
    std::wstring type;
    channels.GetTypeText(channel, &type);
    const auto player = s.players.ChoosePlayerItem(type, channels.GetIdValid(channel));
    // A browser player needs no program path; any other player without one is skipped, and the
    // remaining channels still go ahead.
    if (!player || (!player->bBrowser && player->wsPath.empty())) continue;
    auto launch = ChannelLaunch::Make(channels, channel, player->bBrowser != 0, player->wsPath, player->wsArg,
                                      player->bConnect != 0, node);
    if (!launch) continue;
    std::wstring host;
    // A blocked channel is reported and skipped before SetPlaying, so it is not marked as playing.
    // The check uses the name and tip held by the prepared launch.
    if (s.blockList.IsBlocked(BlockAction::Player, launch->name, launch->tip, &host)) {
      if (app_.notifications) {
        app_.notifications->ShowBalloon(
            L"", L"プレイヤーの起動をブロックしました\n" + launch->name + L"\n" + host,
            app_.BalloonFlags(NIIF_WARNING), app_.BalloonTime());
        app_.notifications->lastBalloonTick = static_cast<std::uint32_t>(app_.TickCount());
      }
      continue;
    }
    channels.SetPlaying(channel);
    launches.push_back(std::move(*launch));
  }
  // The order matters: the new playing marks go into the channel state, the views are rebuilt from
  // it, and only then are the counts and the texts for the selection refreshed.
  app_.UpdateChannelState();
  app_.RebuildChannelViews();
  PostCountsChanged();
  OnSelectionChanged();
  // Requested before the first launch, since players may be given addresses on the local node.
  app_.StartPeerCastIfNotRunning(s.Text(&RecorderSettings::peercastBasePath));
  for (const auto& launch : launches) launch.Run(app_);
}

void CChannelDlg::OnTool(int tool) {
  auto& s = app_.settings;
  // The id comes from a fixed command range, so it can lie beyond the list or name a tool that is
  // disabled; both end here.
  if (!s.tools.IsValidIndex(tool) || !s.tools.GetEnabled(tool)) return;
  const bool browser = s.tools.GetBrowser(tool) != 0;
  std::wstring path, arguments;
  s.tools.GetPath(tool, path);
  s.tools.GetArguments(tool, arguments);
  const bool connect = s.tools.GetConnect(tool) != 0;
  const std::wstring node = s.Text(&RecorderSettings::networkBaseHost);
  std::vector<ChannelLaunch> launches;
  for (int channel : SelectedChannels(false)) {
    // Only a browser tool can do without a program path.
    if (!browser && path.empty()) continue;
    if (auto launch = ChannelLaunch::Make(app_.channelList, channel, browser, path, arguments, connect, node))
      launches.push_back(std::move(*launch));
  }
  // Unlike OnPlay, this counts prepared launches and not rows: three selected channels of which
  // one can be launched bring no question.
  if (launches.size() > 1 && !ConfirmMany()) return;
  app_.StartPeerCastIfNotRunning(s.Text(&RecorderSettings::peercastBasePath));
  for (const auto& launch : launches) launch.Run(app_);
}

// Shared ending of the two download commands. The row count goes to the list first if its hook is
// set, then the changed counts are announced.
void CChannelDlg::AfterDownloadListChanged() {
  if (app_.setDownloadRows) app_.setDownloadRows(app_.downloadList.GetCount());
  PostCountsChanged();
}

void CChannelDlg::OnAddToDownloadList() {
  if (!app_.mainWindow.IsAlive()) return;
  for (int channel : SelectedChannels(false)) {
    // A channel without a valid ID or with an unknown type is passed over silently;
    // OnStartDownload applies the same condition.
    if (app_.channelList.GetIdValid(channel) && app_.channelList.GetTypeKnown(channel))
      app_.downloadList.AddFrom(app_.channelList, channel);
  }
  AfterDownloadListChanged();
}

void CChannelDlg::OnStartDownload() {
  if (!app_.mainWindow.IsAlive()) return;
  auto& downloads = app_.downloadList;
  for (int channel : SelectedChannels(false)) {
    if (!app_.channelList.GetIdValid(channel) || !app_.channelList.GetTypeKnown(channel)) continue;
    const int entry = downloads.AddFrom(app_.channelList, channel);
    // A negative entry means there is no row to work with, and an entry whose download has already
    // started must not be started again.
    if (entry < 0 || downloads.GetDownloadStarted(entry)) continue;
    std::wstring name, tip, id, host;
    downloads.GetName(entry, &name);
    downloads.GetTip(entry, &tip);
    downloads.GetId(entry, &id);
    // The block list is consulted after the channel was added, so a blocked channel keeps its row,
    // which shows the status with the matching host, while its download is not started.
    if (app_.settings.blockList.IsBlocked(BlockAction::Download, name, tip, &host)) {
      app_.ReportDownloadStatusF(id, L"ブロック (%ls)", host.c_str());
      continue;
    }
    app_.downloadWorker.StartDownload(entry);
  }
  AfterDownloadListChanged();
}

void CChannelDlg::OnOpenContactUrl(bool boardBrowser) {
  std::vector<std::wstring> urls;
  for (int channel : SelectedChannels(false)) {
    std::wstring url;
    app_.channelList.GetContactUrl(channel, &url);
    urls.push_back(url);  // an empty one counts for the question
  }
  // Two selected channels with one contact address between them still bring the question.
  if (urls.size() > 1 && !ConfirmMany()) return;
  for (const auto& url : urls) {
    std::wstring failure;
    if (!url.empty()) OpenUrlWithBrowser(app_.settings, url, boardBrowser, app_.ProgramBase(), &failure);
    // Called for each address, also with an empty text when nothing was opened or nothing failed,
    // so ShowLaunchFailure has to accept an empty text.
    app_.ShowLaunchFailure(failure);
  }
}

namespace {

// YP address + page + the channel's encoded name; empty unless both are there.
std::wstring YellowPagePageUrl(const CChannelList& channels, int channel, const wchar_t* page) {
  std::wstring yp, encoded;
  channels.GetYellowPageUrl(channel, &yp);
  channels.GetText(channel, CChannelList::kTextEncodedName, &encoded);
  if (yp.empty() || encoded.empty()) return {};
  // The parts are joined with no separator added: page already ends in "cn=", so the encoded name
  // becomes that query value.
  return yp + page + QueryValue(encoded);
}

// The web browser itself (never the board browser), for absolute web addresses only.
void OpenWithWebBrowser(CMainApp& app, const std::wstring& url) {
  // The address can come from channel or YP data, so anything that is not a web address is dropped
  // before it reaches RunProgram as an argument.
  if (!IsHttpUrl(url)) return;
  std::wstring failure;
  RunProgram(app.settings.browserBaseDefault, app.settings.browserBasePath, url, app.ProgramBase(), &failure);
  app.ShowLaunchFailure(failure);
}

}  // namespace

void CChannelDlg::OnOpenYellowPagePage(const wchar_t* page) {
  std::vector<std::wstring> urls;
  for (int channel : SelectedChannels(true)) {
    std::wstring url = YellowPagePageUrl(app_.channelList, channel, page);
    // Channels without a page address are left out before the question, unlike in
    // OnOpenContactUrl: three selected channels with one address open it at once.
    if (!url.empty()) urls.push_back(std::move(url));
  }
  if (urls.size() > 1 && !ConfirmMany()) return;
  for (const auto& url : urls) OpenWithWebBrowser(app_, url);
}

void CChannelDlg::OnOpenYellowPageUrl() {
  // This is the address of the last YP tab whose menu was opened; it is empty before the first
  // such menu or when that tab has no address.
  if (!stripMenuUrl_.empty()) OpenWithWebBrowser(app_, stripMenuUrl_);
}

void CChannelDlg::OnCopy(int command) {
  const auto& channels = app_.channelList;
  // Name, contact address and details can be copied for a channel without a valid ID. The other
  // texts need one, so for them SelectedChannels drops such channels.
  const bool validOnly = command != kCmdCopyName && command != kCmdCopyContactUrl && command != kCmdCopyDetails &&
                         command != kCmdCopyDetailsMultiline;
  const std::wstring node = app_.settings.Text(&RecorderSettings::networkBaseHost);
  std::vector<std::wstring> texts;
  for (int channel : SelectedChannels(validOnly)) {
    CChannelList::Texts t;
    if (!channels.GetTexts(channel, &t)) continue;
    // These refer into t, which lives for one pass of the loop, so they must not be kept beyond
    // it.
    const std::wstring& id = t[CChannelList::kTextId];
    const std::wstring& tip = t[CChannelList::kTextTip];
    std::wstring text;
    switch (command) {
      case kCmdCopyName: text = t[CChannelList::kTextName]; break;
      case kCmdCopyContactUrl: text = t[CChannelList::kTextContactUrl]; break;
      case kCmdCopyDetails:
      case kCmdCopyDetailsMultiline:
        text = FormatChannelDetails(t[CChannelList::kTextName], channels.GetListeners(channel),
                                    channels.GetRelays(channel), t[CChannelList::kTextGenre],
                                    t[CChannelList::kTextDetail], t[CChannelList::kTextArtist],
                                    t[CChannelList::kTextTitle], t[CChannelList::kTextAlbum],
                                    t[CChannelList::kTextComment], command == kCmdCopyDetailsMultiline);
        break;
      case kCmdCopyChatUrl: text = YellowPagePageUrl(channels, channel, L"chat.php?cn="); break;
      case kCmdCopyStatsUrl: text = YellowPagePageUrl(channels, channel, L"getgmt.php?cn="); break;
      // An address that cannot be built becomes an empty text, which JoinLines leaves out, so one
      // bad channel does not stop the others.
      case kCmdCopyPlaylistUrl: text = qvl::node::PlaylistUrl(node, id, tip).value_or(L""); break;
      case kCmdCopyStreamUrl: {
        std::wstring type = t[CChannelList::kTextType];
        // The type ends up as the extension of the address, so "WMV" is used as "wmv".
        for (wchar_t& c : type) c = static_cast<wchar_t>(std::towlower(c));
        // No type leaves the address ending in the dot; a type that is not a plain word leaves it out.
        if (!type.empty()) {
          text = qvl::node::StreamUrl(node, id, type).value_or(L"");
        } else if (qvl::node::IsValidChannelId(id)) {
          // This address is put together by hand without StreamUrl, hence the separate ID check
          // above; an invalid ID leaves the text empty.
          text = L"http://" + node + L"/stream/" + id + L".";
        }
        break;
      }
      // Cuts the port off: "host:port" gives "host". Without a colon, find returns npos and substr
      // keeps the whole text.
      case kCmdCopyIpAddress: text = tip.substr(0, tip.find(L':')); break;
      case kCmdCopyHostName: text = HostNameOfAddress(tip); break;
      default: break;
    }
    texts.push_back(std::move(text));
  }
  // The whole selection goes to the clipboard in one call, one line per text; separate calls would
  // each replace the one before.
  Copy(JoinLines(texts));
}

namespace {

// The selected channels' names escaped and joined with "|"; count receives how many.
std::wstring NamePattern(const CChannelList& channels, const std::vector<int>& selected, int& count,
                         std::wstring& onlyName) {
  std::wstring pattern;
  count = 0;
  for (int channel : selected) {
    std::wstring name;
    if (!channels.GetName(channel, &name) || name.empty()) continue;
    // Saved before escaping, because a filter's display name should read as the channel does.
    // After several channels it holds the last name, so it is meaningful only when count is 1.
    onlyName = name;
    EscapeRegexMetachars(name);
    // The bar goes in front of every name but the first. Names "A" and "B" give "A|B" with count
    // 2, and skipped channels leave no empty alternative.
    if (count++ > 0) pattern += L'|';
    pattern += name;
  }
  return pattern;
}

}  // namespace

void CChannelDlg::OnNewFilter() {
  int count = 0;
  std::wstring name;
  const std::wstring pattern = NamePattern(app_.channelList, SelectedChannels(false), count, name);
  if (count == 0 || !addFilterFromChannelName) return;
  // One channel lends its name to the new filter; for several the name is passed empty and the
  // pattern covers them all.
  addFilterFromChannelName(count == 1 ? name : std::wstring(), pattern);
}

void CChannelDlg::OnAddToFilter(int filter) {
  const auto& filters = app_.settings.filters;
  // As with tools, the command range can reach past the presets, and a disabled filter is not
  // changed.
  if (!filters.IsValidIndex(filter) || !filters.GetEnabled(filter)) return;
  int count = 0;
  std::wstring name;
  const std::wstring names = NamePattern(app_.channelList, SelectedChannels(false), count, name);
  if (count == 0 || !addChannelNameToFilter) return;
  std::wstring pattern;
  filters.GetSearch(filter, &pattern);
  // No bar is put before the first name when the filter has no pattern yet, because an empty
  // alternative in a regular expression matches every text. With pattern "X" and names "A|B" the
  // result is "X|A|B".
  if (!pattern.empty()) pattern += L'|';
  // The hook receives the complete new pattern, not just the added part. The existing pattern is
  // taken over unescaped, since it is already an expression.
  addChannelNameToFilter(filter, pattern + names);
}

void CChannelDlg::OnOpenDownloadFolder() {
  std::wstring failure;
  // The folder stands where OpenWithWebBrowser passes its address, with true and an empty path in
  // place of the browser settings.
  RunProgram(true, L"", app_.settings.Text(&RecorderSettings::downloadBasePath), {}, &failure);
  app_.ShowLaunchFailure(failure);
}

void CChannelDlg::OnToolSettings() {
  // Set before the hook runs, because the dialog picks its opening tab from this setting.
  app_.settings.tabConfigLast = 4;
  if (runOptions) runOptions();
}
