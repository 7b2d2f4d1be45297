/*
 * Runs the download page: a strip of buttons, the download list and an information box below it.
 * Buttons, menu items and posted command messages all arrive at OnCommand, which looks up a
 * handler and offers unknown IDs to the outer window. Handlers act on the selected rows of the
 * shared download list, then refresh the view and the button states. The visible columns are the
 * enabled entries of the column settings, so cell texts and column changes first translate between
 * column and entry positions. The constructor creates the widgets and handlers; OnInitDialog then
 * fills in columns, rows and colours.
 */
#include "recorder/window/DownloadDlg.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/ChannelTemplateValues.h"
#include "recorder/channels/LineTemplate.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/lists/DownloadListCtrl.h"
#include "recorder/lists/InfoEdit.h"
#include "recorder/lists/ListColors.h"
#include "recorder/window/DownloadCellText.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/StripRows.h"
#include "recorder/window/WindowMessages.h"

using qvl::settings::RecorderSettings;

namespace {

struct ButtonSpec {
  int id;
  const wchar_t* text;
  int width;  // dialog units
  // Also in dialog units; it separates groups of buttons.
  int gapBefore;
};

// The order here is the order on screen. Every ID that UpdateButtons enables needs a row, because
// it uses the button without a null test.
constexpr ButtonSpec kButtons[] = {
    {CDownloadDlg::kIdStart, L"開始", 32, 0},      {CDownloadDlg::kIdStop, L"停止", 32, 2},
    {CDownloadDlg::kIdDelete, L"削除", 32, 2},     {CDownloadDlg::kIdUp, L"↑", 16, 2},
    {CDownloadDlg::kIdDown, L"↓", 16, 2},          {CDownloadDlg::kIdFolder, L"フォルダ", 40, 8},
    {CDownloadDlg::kIdConnect, L"接続", 32, 8},    {CDownloadDlg::kIdBump, L"再接続", 36, 2},
    {CDownloadDlg::kIdDisconnect, L"切断", 32, 2}, {CDownloadDlg::kIdKeep, L"キープ", 32, 2},
};

constexpr int kButtonBand = 18;  // dialog units above the list
// Pixels added to the text height, equal to the document margin above and below the text (2 x 4).
constexpr int kInfoPadding = 8;
constexpr int kInfoMargin = 4;

}  // namespace

CDownloadDlg::CDownloadDlg(CMainApp& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("downloadPage"));
  list_ = new CDownloadListCtrl(app_.downloadList, app_.settings, this);
  list_->setObjectName(QStringLiteral("downloadList"));
  list_->isCopyRunning = [this](const std::wstring& id) { return app_.copyList.IsRunning(id); };
  list_->itemText = [this](int row, int column) { return CellText(row, column); };
  list_->onMiddleButton = [this](const QPoint& global) {
    // The hit test works in viewport coordinates, while the callback delivers a screen position.
    const int row = list_->SubItemHitTest(list_->viewport()->mapFromGlobal(global)).row;
    if (row < 0) return;
    // A set middleButton hook replaces the page's own action.
    if (middleButton) {
      middleButton(row);
    } else {
      OnMiddleButton(row);
    }
  };
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { OnContextMenu(pos); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
  // Tied to the present selection model: giving the list another model would replace it and leave
  // this connection behind.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnItemChanged(); });

  info_ = new CInfoEdit(this);
  info_->setObjectName(QStringLiteral("downloadInfo"));
  info_->document()->setDocumentMargin(kInfoMargin);

  for (const auto& spec : kButtons) {
    auto* button = new QPushButton(qvl::ui::ToQString(spec.text), this);
    button->setFocusPolicy(Qt::TabFocus);
    const int id = spec.id;
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    buttons_[id] = button;
  }

  // A button and its menu item have different IDs but must do the same, so they share one handler.
  auto both = [this](int a, int b, const std::function<void()>& handler) {
    commands.On(a, handler);
    commands.On(b, handler);
  };
  both(kIdStart, kCmdStart, [this] { OnStart(); });
  both(kIdStop, kCmdStop, [this] { OnStop(); });
  both(kIdDelete, kCmdDelete, [this] { OnDelete(); });
  both(kIdFolder, kCmdOpenFolder, [this] { OnOpenFolder(); });
  commands.On(kIdUp, [this] { OnMoveUp(); });
  commands.On(kIdDown, [this] { OnMoveDown(); });
  for (int id : {kIdConnect, kIdBump, kIdKeep, kIdDisconnect}) commands.On(id, [this, id] { OnRelayCommand(id); });
  commands.On(kCmdPlay, [this] { OnPlay(); });
  commands.On(kCmdOpenContact, [this] { OnOpenContact(false); });
  commands.On(kCmdOpenContactInBoardBrowser, [this] { OnOpenContact(true); });
  commands.On(kCmdOpenChat, [this] { OnOpenYellowPagePage(true); });
  commands.On(kCmdOpenStats, [this] { OnOpenYellowPagePage(false); });
  for (int id : {kCmdCopyName, kCmdCopyContact, kCmdCopyDetails, kCmdCopyDetailsMultiline, kCmdCopyChat, kCmdCopyStats,
                 kCmdCopyPlaylist, kCmdCopyStream, kCmdCopyAddress, kCmdCopyHostName}) {
    commands.On(id, [this, id] { OnCopy(id); });
  }
  commands.On(kCmdNewFilter, [this] { OnNewFilter(); });
  // Range handlers get the position within the range: the first filter command becomes 0.
  commands.OnRange(kCmdFilterFirst, kCmdFilterLast, [this](int id) { OnAddToFilter(id - kCmdFilterFirst); });
  commands.OnRange(kCmdToolFirst, kCmdToolLast, [this](int id) { OnTool(id - kCmdToolFirst); });
  commands.On(kCmdDoubleToggle, [this] { app_.settings.operationDownloadDouble = 0; });
  commands.On(kCmdDoublePlay, [this] { app_.settings.operationDownloadDouble = 1; });
  commands.On(kCmdMiddleBoardBrowser, [this] { app_.settings.operationDownloadMiddle = 0; });
  commands.On(kCmdMiddleContact, [this] { app_.settings.operationDownloadMiddle = 1; });
  commands.On(kCmdMiddleToggle, [this] { app_.settings.operationDownloadMiddle = 2; });
  commands.On(kCmdHeaderSettings, [this] { OnHeaderSettings(); });
  commands.On(kCmdAllColumns, [this] { ShowColumns(true); });
  commands.On(kCmdCompactColumns, [this] { ShowColumns(false); });
  commands.OnRange(kCmdColumnFirst, kCmdColumnLast, [this](int id) { ToggleColumn(id - kCmdColumnFirst); });
  // Needs the buttons made above; with no row selected yet, all of them start disabled.
  UpdateButtons();
}

CDownloadDlg::~CDownloadDlg() = default;

QPushButton* CDownloadDlg::Button(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

bool CDownloadDlg::event(QEvent* event) {
  if (event->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(event);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    // Every application message is consumed here, also those other than a command.
    return true;
  }
  return QWidget::event(event);
}

void CDownloadDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

// Returns true only for commands handled on this page. A forwarded command still returns false, so
// the result does not tell whether the outer window acted on it.
bool CDownloadDlg::OnCommand(int id) {
  if (commands.Dispatch(id)) return true;
  if (forwardCommand) forwardCommand(id);
  return false;
}

// ---- Layout ----

void CDownloadDlg::OnInitDialog() {
  // The rows are taken away while the columns are built, and the real count is set once order and
  // widths are in place.
  list_->SetItemCountKeepScroll(0);
  BuildColumns();
  const auto& settings = app_.settings;
  // An empty stored order keeps the order in which the columns were inserted.
  if (!settings.listDownloadOrder.empty()) list_->SetColumnOrderArray(settings.listDownloadOrder);
  list_->SetColumnWidths(settings.listDownloadWidth);
  list_->StretchColumn();
  SetRowCount(app_.downloadList.GetCount());
  ApplyInfoBarLook();
}

// Called on each resize and whenever the information box changes. The button strip is placed
// first, the box takes its height from the bottom, and the list gets what remains.
void CDownloadDlg::LayoutControls() {
  const qvl::ui::DialogUnits units(font());
  StripRows rows(width(), units.Y(kButtonBand), units.X(2));
  int x = 2;
  for (const auto& spec : kButtons) {
    // In dialog units the first button spans 2 to 34; the next, with a gap of 2, spans 36 to 68.
    x += spec.gapBefore;
    rows.Add(buttons_[spec.id], units.Rect(x, 2, spec.width, 14));
    x += spec.width;
  }
  // The strip reports its own height, which is where the list begins.
  const int top = rows.Apply();
  const auto& settings = app_.settings;
  int infoHeight = 0;
  if (settings.infoDownload && settings.infoLine > 0) {
    const QFontMetrics metrics(info_->font());
    // Three lines with a font height of 15 and no leading need 3 x 15 + 8 = 53 pixels.
    infoHeight = settings.infoLine * (metrics.height() + metrics.leading()) + kInfoPadding;
  }
  // In a low window the box shrinks to the space under the buttons, down to 0, and is then hidden.
  infoHeight = std::min(infoHeight, std::max(0, height() - top));
  info_->setVisible(settings.infoDownload && infoHeight > 0);
  info_->setGeometry(0, height() - infoHeight, width(), infoHeight);
  list_->setGeometry(0, top, width(), std::max(0, height() - top - infoHeight));
  list_->StretchColumn();
}

void CDownloadDlg::ToggleInfoBar() {
  app_.settings.infoDownload = app_.settings.infoDownload ? 0 : 1;
  LayoutControls();
}

void CDownloadDlg::ApplyInfoBarLook() {
  const auto& settings = app_.settings;
  // A colour that is not enabled falls back to the list's, so the box matches the rows by default.
  const qvl::COLORREF text = settings.infoEnableText ? settings.infoText : list_->textColor;
  const qvl::COLORREF back = settings.infoEnableBg ? settings.infoBg : list_->backColor;
  QPalette palette = info_->palette();
  // All three groups are set so the colours stay the same when the window loses focus or is
  // disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, qvl::lists::ToQColor(text));
    palette.setColor(group, QPalette::Base, qvl::lists::ToQColor(back));
  }
  info_->setPalette(palette);
  LayoutControls();
}

// ---- Rows and selection ----

std::vector<int> CDownloadDlg::SelectedRows() const {
  std::vector<int> rows = list_->GetSelectedRows();
  // The move handlers and the single-row cases rely on ascending order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CDownloadDlg::SetRowSelected(int row, bool selected) {
  const QModelIndex index = list_->model()->index(row, 0);
  if (!index.isValid()) return;
  const auto flags = (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
  list_->selectionModel()->select(index, flags);
  // NoUpdate moves the current row along without changing what is selected.
  if (selected) list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CDownloadDlg::RedrawRow(int row) {
  // A row the view does not have is not redrawn, but the buttons are refreshed anyway.
  if (row >= 0 && row < list_->GetItemCount()) list_->RedrawItems(row, row);
  UpdateButtons();
}

void CDownloadDlg::SetRowCount(int rows) {
  list_->SetItemCountKeepScroll(std::max(0, rows));
  list_->viewport()->update();
  UpdateButtons();
}

void CDownloadDlg::SetStatus(const std::wstring& text) {
  if (setStatusText) {
    setStatusText(text);
    return;
  }
  app_.SetStatusText(0, text.c_str());
  // The text is stored first and the message posted after it, so the text is in place when the
  // message is handled.
  app_.mainWindow.PostApp(kMsgStatusText, 0);
}

void CDownloadDlg::OnItemChanged() {
  const auto rows = SelectedRows();
  std::wstring status;
  std::wstring info;
  // Only a single selected row has details to show. Several rows give a count in the status text
  // and an empty box; no row empties both.
  if (rows.size() == 1) {
    const auto& downloads = app_.downloadList;
    CChannelList::CItem channel;
    downloads.GetItem(rows.front(), &channel);
    const LineTemplateValues values = ChannelTemplateValues(channel);
    const auto& settings = app_.settings;
    // The same channel values go through two user templates: one for the status text, one for the
    // information box.
    ExpandLineTemplate(false, false, settings.Text(&RecorderSettings::statusFormat), status,
                       kLineTemplateMaxLength + 1, &values);
    ExpandLineTemplate(false, true, settings.Text(&RecorderSettings::infoFormat), info, kLineTemplateMaxLength + 1,
                       &values);
  } else if (rows.size() > 1) {
    status = std::to_wstring(rows.size()) + L" チャンネルを選択";
  }
  SetStatus(status);
  info_->setPlainText(qvl::ui::ToQString(info));
  UpdateButtons();
}

// Start and delete need at least one idle row among the selected, stop at least one started row,
// so a mixed selection enables all three. The relay buttons need only a selection.
void CDownloadDlg::UpdateButtons() {
  const auto& downloads = app_.downloadList;
  const auto rows = SelectedRows();
  bool idle = false;
  bool started = false;
  bool up = false;
  bool down = false;
  const int count = list_->GetItemCount();
  for (int row : rows) {
    (downloads.GetDownloadStarted(row) ? started : idle) = true;
    // A row can move up only past an unselected neighbour. With rows 0 and 1 selected neither can;
    // with 1 and 3 both can.
    if (row > 0 && !list_->IsRowSelected(row - 1)) up = true;
    if (row + 1 < count && !list_->IsRowSelected(row + 1)) down = true;
  }
  const bool any = !rows.empty();
  auto enable = [this](int id, bool on) { buttons_[id]->setEnabled(on); };
  enable(kIdStart, idle);
  enable(kIdDelete, idle);
  enable(kIdStop, started);
  enable(kIdUp, up);
  enable(kIdDown, down);
  for (int id : {kIdConnect, kIdBump, kIdDisconnect, kIdKeep}) enable(id, any);
}

// ---- Start, stop, delete, order ----

void CDownloadDlg::OnStart() {
  auto& downloads = app_.downloadList;
  for (int row : SelectedRows()) {
    // Rows already started are skipped, so a mixed selection starts only the idle ones.
    if (downloads.GetDownloadStarted(row)) continue;
    std::wstring name, tip, id, host;
    downloads.GetName(row, &name);
    downloads.GetTip(row, &tip);
    downloads.GetId(row, &id);
    // A blocked channel does not start. Its entry gets a progress text with the host that
    // IsBlocked filled in, and the loop goes on to the next row.
    if (app_.settings.blockList.IsBlocked(BlockAction::Download, name, tip, &host)) {
      app_.ReportDownloadProgress(id, L"ブロック (" + host + L")", 0, nullptr);
      continue;
    }
    app_.downloadWorker.StartDownload(row);
  }
  list_->viewport()->update();
  UpdateButtons();
}

void CDownloadDlg::OnStop() {
  auto& downloads = app_.downloadList;
  for (int row : SelectedRows()) {
    std::wstring id;
    if (!downloads.GetId(row, &id)) continue;
    // The request is made by ID, not by row, so it stays with this channel if the list changes
    // meanwhile. A running copy of the same channel is stopped too.
    downloads.SetStopRequestedById(id.c_str(), true);
    if (app_.copyList.IsRunning(id)) app_.copyList.Stop(id);
  }
}

void CDownloadDlg::OnDelete() {
  auto& downloads = app_.downloadList;
  const auto rows = SelectedRows();
  {
    // No start may come between the idle test and the removal.
    std::lock_guard guard(downloads.GetMutex());
    // RemoveMissing takes out whatever is marked, so older marks are cleared first and only the
    // rows chosen here go.
    downloads.SetMissingAll(false);
    for (int row : rows) {
      // Tested again under the lock: a row that has started since the button was enabled is kept.
      if (!downloads.GetDownloadStarted(row)) downloads.SetMissing(row, true);
    }
    downloads.RemoveMissing();
  }
  // The rows below moved up: a selection kept by position would name other channels.
  list_->selectionModel()->clearSelection();
  list_->SetItemCountKeepScroll(downloads.GetCount());
  list_->viewport()->update();
  // Brings the status text, information box and buttons in line with the now empty selection.
  OnItemChanged();
  app_.PostCountsChanged();
}

void CDownloadDlg::OnMoveUp() {
  auto& downloads = app_.downloadList;
  // Goes from top to bottom so a block moves as one. With rows 1 and 2 selected, 1 goes to 0,
  // which frees position 1 for row 2.
  for (int row : SelectedRows()) {
    // A selected neighbour that could not move stays above: the selection keeps its order.
    if (row <= 0 || list_->IsRowSelected(row - 1)) continue;
    if (!downloads.MoveUp(row)) continue;
    // The selection is kept by position, so it has to follow the moved entry by hand.
    SetRowSelected(row, false);
    SetRowSelected(row - 1, true);
  }
  list_->viewport()->update();
  UpdateButtons();
}

void CDownloadDlg::OnMoveDown() {
  auto& downloads = app_.downloadList;
  auto rows = SelectedRows();
  // The mirror image of moving up: the lowest row must go first. With rows 1 and 2 selected, 2
  // goes to 3 and then 1 to 2; in the other order row 1 would be blocked by its selected
  // neighbour.
  std::reverse(rows.begin(), rows.end());
  for (int row : rows) {
    if (row + 1 >= list_->GetItemCount() || list_->IsRowSelected(row + 1)) continue;
    if (!downloads.MoveDown(row)) continue;
    SetRowSelected(row, false);
    SetRowSelected(row + 1, true);
  }
  list_->viewport()->update();
  UpdateButtons();
}

void CDownloadDlg::OnOpenFolder() {
  const std::wstring folder = app_.settings.Text(&RecorderSettings::downloadBasePath);
  // The hook, when set, takes over the opening and any report of failure.
  if (openFolder) {
    openFolder(folder);
  } else {
    std::wstring failure;
    RunProgram(true, L"", folder, {}, &failure);
    app_.ShowLaunchFailure(failure);
  }
}

void CDownloadDlg::OnRelayCommand(int buttonId) {
  int kind = CMainApp::kAdminConnect;
  // Used as it stands for a bump; keep and stop replace it, and a connect never reads it because
  // it builds a playlist URL.
  auto command = qvl::node::AdminCommand::Bump;
  switch (buttonId) {
    case kIdConnect: kind = CMainApp::kAdminConnect; break;
    case kIdBump: kind = CMainApp::kAdminBump; break;
    case kIdKeep: kind = CMainApp::kAdminKeep; command = qvl::node::AdminCommand::Keep; break;
    case kIdDisconnect: kind = CMainApp::kAdminStop; command = qvl::node::AdminCommand::Stop; break;
    default: return;
  }
  const std::wstring host = app_.settings.Text(&RecorderSettings::networkBaseHost);
  std::vector<std::wstring> urls;
  for (int row : SelectedRows()) {
    std::wstring id, tip;
    app_.downloadList.GetId(row, &id);
    app_.downloadList.GetTip(row, &tip);
    // The ID comes from a YP: one that could change the request sends nothing.
    const auto url = kind == CMainApp::kAdminConnect ? qvl::node::PlaylistUrl(host, id, tip)
                                                     : qvl::node::AdminUrl(host, command, id);
    if (url) urls.push_back(*url);
  }
  // When no selected row gave a URL, no thread is started.
  if (!urls.empty()) app_.StartAdminThread(kind, std::move(urls));
}

// ---- Columns ----

int CDownloadDlg::EntryOfColumn(int column) const {
  const auto& entries = app_.settings.downloadColumns.Entries();
  int shown = 0;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (entries[i].enable == 0) continue;
    if (shown++ == column) return i;
  }
  return -1;
}

// The reverse of EntryOfColumn, counting the enabled entries before this one. For a disabled entry
// it gives the place where its column belongs, which is what ToggleColumn needs to insert it.
int CDownloadDlg::ColumnOfEntry(int entry) const {
  const auto& entries = app_.settings.downloadColumns.Entries();
  int column = 0;
  for (int i = 0; i < entry && i < static_cast<int>(entries.size()); ++i) {
    if (entries[i].enable != 0) ++column;
  }
  return column;
}

std::wstring CDownloadDlg::CellText(int row, int column) const {
  const int entry = EntryOfColumn(column);
  // A column without an enabled entry shows an empty cell.
  if (entry < 0) return {};
  const int kind = app_.settings.downloadColumns.Entries()[entry].kind;
  return qvl::downloads::DownloadCellText(app_.downloadList, row, kind, app_.settings.downloadLimitRetryMax);
}

void CDownloadDlg::BuildColumns() {
  // Painting is off while columns are missing, so no half-built list is seen.
  list_->setUpdatesEnabled(false);
  if (list_->GetItemCount() > 0) list_->EnsureVisible(0);
  list_->DeleteAllColumns();
  int column = 0;
  for (const auto& entry : app_.settings.downloadColumns.Entries()) {
    if (entry.enable == 0) continue;
    list_->InsertColumn(column++, entry.name, entry.align, entry.width);
  }
  list_->StretchColumn();
  list_->setUpdatesEnabled(true);
  list_->viewport()->update();
}

void CDownloadDlg::ShowColumns(bool all) {
  auto& settings = app_.settings;
  for (auto& entry : settings.downloadColumns.Entries()) {
    // The compact set is the kinds 0 to 2: name, status and retry.
    entry.enable = all || entry.kind <= qvl::downloads::kRetry ? 1 : 0;
  }
  settings.downloadStretch = all ? 0 : 1;
  BuildColumns();
}

void CDownloadDlg::ToggleColumn(int entryIndex) {
  auto& entries = app_.settings.downloadColumns.Entries();
  if (entryIndex < 0 || entryIndex >= static_cast<int>(entries.size())) return;
  auto& entry = entries[entryIndex];
  // Depends only on the entries before this one, so the same number serves for removing and for
  // inserting.
  const int column = ColumnOfEntry(entryIndex);
  if (entry.enable != 0) {
    // The name and the status always stay.
    if (entry.kind == qvl::downloads::kName || entry.kind == qvl::downloads::kStatus) return;
    list_->DeleteColumn(column);
    entry.enable = 0;
  } else {
    entry.enable = 1;
    list_->InsertColumn(column, entry.name, entry.align, entry.width);
  }
  list_->StretchColumn();
  list_->viewport()->update();
}

void CDownloadDlg::OnHeaderSettings() {
  // The page is stored first, so it is already set when the settings view opens.
  app_.settings.dialogMain = kDisplayPageDownload;
  if (viewSettings) viewSettings(kDisplayPageDownload);
}

void CDownloadDlg::StoreColumnState() {
  // With no columns built yet, storing would replace the saved order and widths with empty lists.
  if (list_->GetColumnCount() == 0) return;
  app_.settings.listDownloadOrder = list_->GetColumnOrderArray();
  app_.settings.listDownloadWidth = list_->GetColumnWidths();
}
