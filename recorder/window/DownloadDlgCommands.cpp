// The download tab's row menu and the commands that act on the selected channels: play, open,
// copy, tools, filters and the mouse actions.

#include <QMenu>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <optional>

#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/window/ChannelDetails.h"
#include "recorder/window/ChannelLaunch.h"
#include "recorder/window/DownloadDlg.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/NotificationCenter.h"
#include "recorder/window/ProgramLaunch.h"

using qvl::settings::RecorderSettings;
using qvl::ui::MenuItemSpec;

namespace {

// Both id ranges that use this limit hold 50 ids, 35100 to 35149 and 35200 to 35249. An entry with
// index 50 would get id 35150, past kCmdFilterLast, so raising the limit means widening the ranges
// too.
constexpr int kMaxMenuEntries = 50;

MenuItemSpec Item(int id, const wchar_t* text) { return {id, text}; }

// The entry is marked checkable even when it is not checked, so the choices not in force are check
// items as well.
MenuItemSpec Check(int id, const wchar_t* text, bool checked) {
  MenuItemSpec item{id, text, checked};
  item.checkable = true;
  return item;
}

// The entry itself has id 0 and so carries no command of its own; only its children do.
MenuItemSpec Submenu(const wchar_t* text, std::vector<MenuItemSpec> children) {
  MenuItemSpec item{0, text};
  item.children = std::move(children);
  return item;
}

// A name from the settings as a menu caption: "&" stays a character.
std::wstring Caption(const std::wstring& name) { return qvl::ui::FromQString(qvl::ui::MenuText(name)); }

// The separator depends on the text so far, not on the position: a leading empty value would get
// none after it. CopyText passes only non-empty values, so there "a" and "b" become "a", CR LF,
// "b".
std::wstring Joined(const std::vector<std::wstring>& values, const wchar_t* separator) {
  std::wstring out;
  for (const auto& value : values) {
    if (!out.empty()) out += separator;
    out += value;
  }
  return out;
}

}  // namespace

// ---- Menu ----

std::vector<MenuItemSpec> CDownloadDlg::ContextMenuTable() {
  auto& settings = app_.settings;
  // Out-of-range values are corrected in the settings themselves, not just for this menu: a stored
  // 5 becomes 1 here, and the middle action falls back to 0. After that exactly one entry in each
  // of the two mouse submenus is checked.
  if (settings.operationDownloadDouble < 0 || settings.operationDownloadDouble > 1) settings.operationDownloadDouble = 1;
  if (settings.operationDownloadMiddle < 0 || settings.operationDownloadMiddle > 2) settings.operationDownloadMiddle = 0;
  const int doubleAction = settings.operationDownloadDouble;
  const int middleAction = settings.operationDownloadMiddle;

  std::vector<MenuItemSpec> filters{Item(kCmdNewFilter, L"新規フィルタ作成(&N)")};
  if (settings.filters.GetCount() > 0) {
    filters.push_back(MenuItemSpec::Separator());
    // The index counts disabled filters too, because the id must lead back to the position in the
    // settings. With filters 0 and 2 enabled and 1 disabled, the ids are 35100 and 35102, and
    // OnAddToFilter expects 2 for the latter.
    for (int i = 0; i < settings.filters.GetCount() && i < kMaxMenuEntries; ++i) {
      if (!settings.filters.GetEnabled(i)) continue;
      std::wstring name;
      settings.filters.GetName(i, &name);
      filters.push_back({kCmdFilterFirst + i, Caption(name)});
    }
  }
  std::vector<MenuItemSpec> tools{Item(kCmdToolSettings, L"ツール設定(&N)")};
  if (settings.tools.GetCount() > 0) {
    tools.push_back(MenuItemSpec::Separator());
    // Numbered like the filters, by position in the settings and not in the menu. OnTool checks
    // the index and the enabled flag again when the command arrives.
    for (int i = 0; i < settings.tools.GetCount() && i < kMaxMenuEntries; ++i) {
      if (!settings.tools.GetEnabled(i)) continue;
      std::wstring name;
      settings.tools.GetName(i, name);
      tools.push_back({kCmdToolFirst + i, Caption(name)});
    }
  }
  // The numbers compared for the check marks must stay those that OnDoubleClick and
  // RunMiddleAction switch on, otherwise the menu marks one action and the mouse runs another.
  return {
      Item(kCmdStart, L"開始(&S)"),
      Item(kCmdStop, L"停止(&Z)"),
      Item(kCmdDelete, L"削除(D)"),
      MenuItemSpec::Separator(),
      Item(kCmdPlay, L"プレイヤーで再生(&P)"),
      Item(kCmdOpenContact, L"コンタクトURLを開く(&C)"),
      Item(kCmdOpenContactInBoardBrowser, L"BBSブラウザでコンタクトURLを開く(&S)"),
      Item(kCmdOpenChat, L"チャットURLを開く(&D)"),
      Item(kCmdOpenStats, L"統計URLを開く(&E)"),
      MenuItemSpec::Separator(),
      Submenu(L"コピー(&Y)",
              {Item(kCmdCopyName, L"チャンネル名をコピー(&1)"), Item(kCmdCopyDetails, L"チャンネル詳細をコピー(&2)"),
               Item(kCmdCopyContact, L"コンタクトURLをコピー(&3)"),
               Item(kCmdCopyPlaylist, L"プレイリストURLをコピー(&4)"),
               Item(kCmdCopyStream, L"ストリームURLをコピー(&5)"), MenuItemSpec::Separator(),
               Submenu(L"その他(&6)", {Item(kCmdCopyDetailsMultiline, L"チャンネル詳細 複数行(&1)"),
                                       Item(kCmdCopyChat, L"チャットURL(&2)"), Item(kCmdCopyStats, L"統計URL(&3)"),
                                       Item(kCmdCopyAddress, L"IPアドレス(&4)"),
                                       Item(kCmdCopyHostName, L"ホスト名(&5)")})}),
      Submenu(L"フィルタ(&F)", std::move(filters)),
      Submenu(L"ツール(&T)", std::move(tools)),
      MenuItemSpec::Separator(),
      Submenu(L"ダブルクリックの動作(&B)", {Check(kCmdDoublePlay, L"プレイヤーで再生(&P)", doubleAction == 1),
                                           Check(kCmdDoubleToggle, L"開始/停止トグル(&S)", doubleAction == 0)}),
      Submenu(L"ミドルクリックの動作(&M)",
              {Check(kCmdMiddleBoardBrowser, L"2chブラウザでコンタクトURLを開く(&S)", middleAction == 0),
               Check(kCmdMiddleContact, L"コンタクトURLを開く(&C)", middleAction == 1),
               Check(kCmdMiddleToggle, L"開始/停止トグル(&S)", middleAction == 2)}),
      MenuItemSpec::Separator(),
      Item(kCmdOpenFolder, L"ダウンロードフォルダを開く(&O)"),
  };
}

// The menu is rebuilt for each call, so names, enabled flags and check marks are current. It has
// no parent and is destroyed on return, so showMenu must not keep the reference.
void CDownloadDlg::OnContextMenu(const QPoint& viewportPos) {
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(ContextMenuTable(), &commands, nullptr));
  if (showMenu) {
    showMenu(*menu);
  } else {
    // exec returns only once the popup has closed, which keeps the menu alive while it is shown.
    // The point is relative to the viewport, so it is mapped from there and not from the list
    // widget.
    menu->exec(list_->viewport()->mapToGlobal(viewportPos));
  }
}

// ---- Mouse ----

void CDownloadDlg::OnStartStopToggle() {
  // The first selected row decides for all of them.
  const auto rows = SelectedRows();
  // front() on an empty vector is undefined, so an empty selection has to leave first.
  if (rows.empty()) return;
  if (app_.downloadList.GetDownloadStarted(rows.front())) {
    OnStop();
  } else {
    OnStart();
  }
}

void CDownloadDlg::OnDoubleClick() {
  switch (app_.settings.operationDownloadDouble) {
    case 0:
      OnStartStopToggle();
      break;
    case 1:
      OnPlay();
      break;
    // A value other than 0 or 1 does nothing here; it stays that way until ContextMenuTable resets
    // it to 1.
    default:
      break;
  }
}

void CDownloadDlg::OnMiddleButton(int row) {
  if (row < 0 || row >= list_->GetItemCount()) return;
  // The actions work on the selection and take no row, so the clicked row must become the whole
  // selection first. That also means at most one address is opened and no question is asked.
  list_->SelectOnly(row);
  RunMiddleAction(app_.settings.operationDownloadMiddle);
}

void CDownloadDlg::RunMiddleAction(int action) {
  switch (action) {
    case 0:
      OnOpenContact(true);
      break;
    case 1:
      OnOpenContact(false);
      break;
    case 2:
      OnStartStopToggle();
      break;
    default:
      break;
  }
}

// ---- Launching ----

bool CDownloadDlg::ConfirmMultiple() {
  // Any answer but Yes counts as a refusal, and the callers then return without having opened,
  // marked or started anything.
  return qvl::ui::MessageBox(this, kMultipleSelectionQuestion, L"Quorvel",
                             qvl::ui::MB_YESNO | qvl::ui::MB_ICONINFORMATION) == qvl::ui::IDYES;
}

bool CDownloadDlg::OpenUrl(const std::wstring& url, bool boardBrowser) {
  // A wired openUrl replaces the whole step, including the failure report below.
  if (openUrl) return openUrl(url, boardBrowser);
  std::wstring failure;
  const bool tried = OpenUrlWithBrowser(app_.settings, url, boardBrowser, app_.ProgramBase(), &failure);
  app_.ShowLaunchFailure(failure);
  return tried;
}

void CDownloadDlg::RunLaunches(const std::vector<ChannelLaunch>& launches) {
  // Done once for the whole batch and before its first launch; it also happens when the list is
  // empty.
  app_.StartPeerCastIfNotRunning(app_.settings.Text(&RecorderSettings::peercastBasePath));
  for (const auto& launch : launches) {
    if (runLaunch) {
      runLaunch(launch);
    } else {
      launch.Run(app_);
    }
  }
}

void CDownloadDlg::OnPlay() {
  const auto rows = SelectedRows();
  // Asked by the number of selected rows, before any work: OnPlay marks channels as playing
  // further down, and a refusal must leave them unmarked.
  if (rows.size() > 1 && !ConfirmMultiple()) return;
  auto& downloads = app_.downloadList;
  auto& settings = app_.settings;
  auto& players = settings.players;
  const std::wstring node = settings.Text(&RecorderSettings::networkBaseHost);
  std::vector<ChannelLaunch> launches;
  for (int row : rows) {
    std::wstring type;
    downloads.GetTypeText(row, &type);
    const bool idValid = downloads.GetIdValid(row);
    std::optional<ChannelLaunch> launch;
    {
      // The first player that fits; one that could start nothing is passed over.
      std::lock_guard guard(players.Mutex());
      // The loop ends with the first player that yields a launch, so the order of the players in
      // the settings is their priority. The lock covers the whole search, keeping the count and
      // the index in step.
      for (int i = 0; i < players.GetCount() && !launch; ++i) {
        if (!players.GetEnabled(i) || !players.MatchesType(i, type)) continue;
        // A player with the verify flag takes only rows whose id is valid; a later player without
        // the flag can still match.
        if (players.GetVerify(i) && !idValid) continue;
        std::wstring path, arguments;
        players.GetPath(i, path);
        const bool browser = players.GetBrowser(i) != 0;
        // A browser player needs no path of its own, any other does.
        if (!browser && path.empty()) continue;
        players.GetArguments(i, arguments);
        launch = ChannelLaunch::Make(downloads, row, browser, path, arguments, players.GetConnect(i) != 0, node);
        // Once a fitting player was tried and Make gave nothing, the search ends for this row;
        // only the checks above move on to the next player.
        if (!launch) break;
      }
    }
    // The players' lock is already released here, so neither the block check nor the balloon runs
    // under it.
    if (!launch) continue;
    std::wstring host;
    // A blocked row is neither marked as playing nor launched, while the remaining rows carry on.
    // IsBlocked supplies the host that the message names.
    if (settings.blockList.IsBlocked(BlockAction::Player, launch->name, launch->tip, &host)) {
      const std::wstring text = L"プレイヤーの起動をブロックしました\n" + launch->name + L"\n" + host;
      if (showBalloon) {
        showBalloon(text);
      } else if (app_.notifications) {
        app_.notifications->ShowBalloon(L"", text, app_.BalloonFlags(NIIF_WARNING), app_.BalloonTime());
        app_.notifications->lastBalloonTick = static_cast<std::uint32_t>(app_.TickCount());
      }
      continue;
    }
    std::wstring id;
    // The mark is set in the channel list, not the download list, so the row is carried over by
    // its id.
    downloads.GetId(row, &id);
    app_.channelList.SetPlayingById(id.c_str());
    launches.push_back(std::move(*launch));
  }
  if (updateChannelViews) {
    updateChannelViews();
  } else {
    app_.UpdateChannelState();
    app_.RebuildChannelViews();
  }
  app_.PostCountsChanged();
  OnItemChanged();
  // Launching comes last, after all marks are set and the views refreshed.
  RunLaunches(launches);
}

void CDownloadDlg::OnTool(int tool) {
  auto& settings = app_.settings;
  auto& tools = settings.tools;
  bool browser = false;
  bool connect = false;
  std::wstring path, arguments;
  {
    // The tool's values are copied under the lock and used after it is released, since the
    // question below can stay open for as long as the user likes.
    std::lock_guard guard(tools.Mutex());
    if (!tools.IsValidIndex(tool) || !tools.GetEnabled(tool)) return;
    browser = tools.GetBrowser(tool) != 0;
    connect = tools.GetConnect(tool) != 0;
    tools.GetPath(tool, path);
    tools.GetArguments(tool, arguments);
  }
  const std::wstring node = settings.Text(&RecorderSettings::networkBaseHost);
  std::vector<ChannelLaunch> launches;
  for (int row : SelectedRows()) {
    if (auto launch = ChannelLaunch::Make(app_.downloadList, row, browser, path, arguments, connect, node))
      launches.push_back(std::move(*launch));
  }
  // Counts launches, not rows: with three rows selected of which two give nothing, the remaining
  // one starts without a question.
  if (launches.size() > 1 && !ConfirmMultiple()) return;
  RunLaunches(launches);
}

// ---- Addresses ----

void CDownloadDlg::OnOpenContact(bool boardBrowser) {
  std::vector<std::wstring> urls;
  for (int row : SelectedRows()) {
    std::wstring url;
    app_.downloadList.GetContactUrl(row, &url);
    if (!url.empty()) urls.push_back(url);
  }
  // Only rows with a contact address count. Equal addresses are not merged, so two rows sharing
  // one lead to the question and open it twice.
  if (urls.size() > 1 && !ConfirmMultiple()) return;
  for (const auto& url : urls) OpenUrl(url, boardBrowser);
}

// Gives an empty text when the id is not valid or when the yellow page address or the encoded name
// is missing; the callers drop such rows.
std::wstring CDownloadDlg::YellowPagePageUrl(int row, bool chat) const {
  auto& downloads = app_.downloadList;
  if (!downloads.GetIdValid(row)) return {};
  std::wstring ypUrl, encodedName;
  downloads.GetYellowPageUrl(row, &ypUrl);
  downloads.GetText(row, CChannelList::kTextEncodedName, &encodedName);
  if (ypUrl.empty() || encodedName.empty()) return {};
  // Nothing is inserted between the parts, so the yellow page address must already end where a
  // file name can follow. The name goes into the query and is therefore taken in its encoded form.
  return ypUrl + (chat ? L"chat.php?cn=" : L"getgmt.php?cn=") + encodedName;
}

void CDownloadDlg::OnOpenYellowPagePage(bool chat) {
  std::vector<std::wstring> urls;
  for (int row : SelectedRows()) {
    std::wstring url = YellowPagePageUrl(row, chat);
    if (!url.empty()) urls.push_back(std::move(url));
  }
  if (urls.size() > 1 && !ConfirmMultiple()) return;
  for (const auto& url : urls) OpenUrl(url, false);
}

// Builds one value per selected row, in selection order. Rows that give no texts or an empty value
// are left out, so the result has no blank lines for them.
std::wstring CDownloadDlg::CopyText(int id) const {
  auto& downloads = app_.downloadList;
  const std::wstring host = app_.settings.Text(&RecorderSettings::networkBaseHost);
  std::vector<std::wstring> values;
  for (int row : SelectedRows()) {
    CChannelList::Texts t;
    if (!downloads.GetTexts(row, &t)) continue;
    const bool valid = downloads.GetIdValid(row);
    const std::wstring& channelId = t[CChannelList::kTextId];
    const std::wstring& tip = t[CChannelList::kTextTip];
    std::wstring value;
    switch (id) {
      case kCmdCopyName:
        value = t[CChannelList::kTextName];
        break;
      case kCmdCopyContact:
        value = t[CChannelList::kTextContactUrl];
        break;
      case kCmdCopyDetails:
      case kCmdCopyDetailsMultiline:
        // Both detail commands share this call; only the last argument tells the multi-line form
        // from the single-line one.
        value = FormatChannelDetails(t[CChannelList::kTextName], downloads.GetListeners(row), downloads.GetRelays(row),
                                     t[CChannelList::kTextGenre], t[CChannelList::kTextDetail],
                                     t[CChannelList::kTextArtist], t[CChannelList::kTextTitle],
                                     t[CChannelList::kTextAlbum], t[CChannelList::kTextComment],
                                     id == kCmdCopyDetailsMultiline);
        break;
      case kCmdCopyChat:
      case kCmdCopyStats:
        value = YellowPagePageUrl(row, id == kCmdCopyChat);
        break;
      case kCmdCopyPlaylist:
        // When no address can be built, value_or turns that into an empty text and the row drops
        // out below.
        if (valid && !channelId.empty()) value = qvl::node::PlaylistUrl(host, channelId, tip).value_or(L"");
        break;
      case kCmdCopyStream:
        if (valid && !channelId.empty()) {
          std::wstring type = t[CChannelList::kTextType];
          // Lower-cases a copy, so "FLV" goes into the stream address as "flv" while the row's own
          // text stays as it is.
          std::transform(type.begin(), type.end(), type.begin(), [](wchar_t c) { return std::towlower(c); });
          value = qvl::node::StreamUrl(host, channelId, type).value_or(L"");
        }
        break;
      case kCmdCopyAddress:
        // Cuts the port off: in "host:7144" the colon is at 4, which leaves "host". Without a
        // colon find gives npos and the whole text is kept.
        if (valid) value = tip.substr(0, tip.find(L':'));
        break;
      case kCmdCopyHostName:
        if (valid && !tip.empty()) value = HostNameOfAddress(tip);
        break;
      default:
        // An id that is no copy command ends the whole call with an empty text, which OnCopy takes
        // as nothing to copy.
        return {};
    }
    if (!value.empty()) values.push_back(std::move(value));
  }
  return Joined(values, L"\r\n");
}

void CDownloadDlg::OnCopy(int id) {
  const std::wstring text = CopyText(id);
  // With nothing to copy the clipboard keeps its previous content.
  if (text.empty()) return;
  if (copyToClipboard) {
    copyToClipboard(text);
  } else {
    qvl::ui::CopyToClipboard(text);
  }
}

// ---- Filters ----

std::vector<std::wstring> CDownloadDlg::SelectedNames() const {
  std::vector<std::wstring> names;
  for (int row : SelectedRows()) {
    std::wstring name;
    app_.downloadList.GetName(row, &name);
    // Rows without a name are skipped, so the list can be empty even with rows selected; both
    // filter commands check for that.
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

void CDownloadDlg::OnNewFilter() {
  const auto names = SelectedNames();
  if (!names.empty() && newFilterFromNames) newFilterFromNames(names);
}

void CDownloadDlg::OnAddToFilter(int filter) {
  auto& filters = app_.settings.filters;
  // Guards against an id whose filter does not exist or is disabled, as the command carries only a
  // position in the settings.
  if (filter < 0 || filter >= filters.GetCount() || !filters.GetEnabled(filter)) return;
  const auto names = SelectedNames();
  if (!names.empty() && addNamesToFilter) addNamesToFilter(filter, names);
}
