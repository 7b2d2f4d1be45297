/*
 * Runs the page that lists the filters: a strip of buttons and observe controls above a list with
 * check boxes. Buttons, menu entries and forwarded command messages go through commands to the
 * handlers registered in the constructor; OnInitDialog then fills the list and connects the
 * controls. The handlers change settings_ directly, and the list fetches its cells and check marks
 * from there through callbacks, so a change is followed by a repaint and RefreshAfterChange, and
 * in the editing paths by SaveFilters. Optional function members let the owner replace dialogs and
 * saving or receive status texts.
 */
#include "recorder/window/ReserveDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimeEdit>

#include <algorithm>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "recorder/dialogs/TimeOfDay.h"
#include "recorder/filters/FilterTexts.h"
#include "recorder/lists/FilterListCtrl.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/StripRows.h"

using qvl::ui::MenuItemSpec;

namespace {

// The page of the display settings that holds the filter list's columns.
constexpr int kFilterSettingsPage = 8;

// The id serves twice: as the command number given to Dispatch and, in decimal, as the object name
// by which Control finds the button.
struct StripButton {
  int id;
  const char* text;
};
// The order here is the order in the strip, since the constructor fills buttons_ from this array
// and OnSize places them in that sequence.
constexpr StripButton kStripButtons[] = {{CReserveDlg::kIdAdd, "追加"},       {CReserveDlg::kIdDuplicate, "複製"},
                                         {CReserveDlg::kIdDelete, "削除"},    {CReserveDlg::kIdUp, "↑"},
                                         {CReserveDlg::kIdDown, "↓"},         {CReserveDlg::kIdEdit, "編集"},
                                         {CReserveDlg::kIdApply, "適用"},     {CReserveDlg::kIdSave, "保存"}};

}  // namespace

CReserveDlg::CReserveDlg(qvl::settings::RecorderSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), patternListEditor_(this), editor_(this) {
  strip_ = new QWidget(this);
  for (const StripButton& b : kStripButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), strip_);
    button->setObjectName(QString::number(b.id));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id = b.id] { commands.Dispatch(id); });
    buttons_.push_back(button);
  }
  watch_ = new QCheckBox(QStringLiteral("監視"), strip_);
  watch_->setObjectName(QString::number(kIdWatch));
  begin_ = MakeTimePicker(strip_);
  begin_->setObjectName(QString::number(kIdBegin));
  until_ = new QLabel(QStringLiteral("~"), strip_);
  end_ = MakeTimePicker(strip_);
  end_->setObjectName(QString::number(kIdEnd));
  always_ = new QCheckBox(QStringLiteral("時間指定なし"), strip_);
  always_->setObjectName(QString::number(kIdAlways));

  list_ = new CFilterListCtrl(settings_.filters, settings_, this);
  list_->setObjectName(QString::number(kIdList));

  commands.On(kIdAdd, [this] { OnAdd(); });
  commands.On(kIdEdit, [this] { OnEdit(); });
  commands.On(kIdDelete, [this] { OnDelete(); });
  commands.On(kIdUp, [this] { OnMoveUp(); });
  commands.On(kIdDown, [this] { OnMoveDown(); });
  commands.On(kIdDuplicate, [this] { OnDuplicate(); });
  commands.On(kIdApply, [this] { OnApply(); });
  commands.On(kIdSave, [this] { OnSave(); });
  commands.On(kCmdHeaderSettings, [this] { OnHeaderSettings(); });
  commands.On(kCmdAllColumns, [this] { ShowColumns(true); });
  commands.On(kCmdCompactColumns, [this] { ShowColumns(false); });
  // The distance from kCmdColumnFirst is the index into the column definitions. ToggleColumn
  // ignores an index beyond their number, so the command range may be larger than the table.
  commands.OnRange(kCmdColumnFirst, kCmdColumnLast, [this](int id) { ToggleColumn(id - kCmdColumnFirst); });
  commands.OnRange(kCmdEditBase, kCmdEditNot, [this](int id) { OnEditPatternList(id); });
}

CReserveDlg::~CReserveDlg() = default;

// findChild searches all levels, so the controls inside strip_ are found as well as the list. The
// result is null when no child carries the id.
QWidget* CReserveDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CReserveDlg::OnInitDialog() {
  list_->checkBoxes = true;
  list_->stateImage = [this](int row) {
    return settings_.filters.GetEnabled(row) ? CCustomListCtrl::kStateChecked : CCustomListCtrl::kStateUnchecked;
  };
  list_->itemText = [this](int row, int column) { return OnGetDispInfo(row, column); };
  list_->onClick = [this](int row, int column, bool onStateIcon) { OnClickList(row, column, onStateIcon); };
  list_->SetItemCountKeepScroll(settings_.filters.GetCount());
  list_->focusOnHover = true;
  list_->companion = nullptr;
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { OnRClickList(p); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
    const int row = FirstSelected();
    if (row >= 0) AddChannelNameToFilter(row, nullptr);
  });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnItemchangedFilterList(); });

  // The stored order and widths apply to existing columns, so the columns are built first.
  BuildColumns();
  if (!settings_.listFilterOrder.empty()) list_->SetColumnOrderArray(settings_.listFilterOrder);
  std::vector<int> widths;
  for (int w : settings_.listFilterWidth) widths.push_back(w & 0xFFFF);
  list_->SetColumnWidths(widths);

  // The controls are loaded before their signals are connected. OnTimeChanged stores both times at
  // once, so if it were connected already, setting the begin time would overwrite the stored end
  // time with what end_ showed before loading.
  watch_->setChecked(settings_.observeBaseEnable != 0);
  begin_->setTime(TimeOfDay(settings_.observeBaseBegin));
  end_->setTime(TimeOfDay(settings_.observeBaseEnd));
  always_->setChecked(settings_.observeBaseAlways != 0);
  connect(watch_, &QCheckBox::clicked, this, [this] { OnWatch(); });
  connect(begin_, &QTimeEdit::timeChanged, this, [this] { OnTimeChanged(); });
  connect(end_, &QTimeEdit::timeChanged, this, [this] { OnTimeChanged(); });
  connect(always_, &QCheckBox::clicked, this, [this] { OnAlways(); });
  OnSize();
}

// A forwarded command takes the same path as a button click, with wParam as the id. Other messages
// are left to QWidget.
bool CReserveDlg::event(QEvent* event) {
  if (event->type() == qvl::ui::AppMessageEvent::EventType()) {
    auto* message = static_cast<qvl::ui::AppMessageEvent*>(event);
    if (message->message == qvl::ui::kWmCommand) {
      commands.Dispatch(static_cast<int>(message->wParam));
      return true;
    }
  }
  return QWidget::event(event);
}

void CReserveDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize();
}

// The strip holds its buttons as narrow as their captions allow and the observe controls at
// the sizes they ask for, in one row of 18 units while the page is wide enough, else in more;
// the list takes the rest.
void CReserveDlg::OnSize() {
  if (!list_) return;
  const qvl::ui::DialogUnits units(font());
  const int row = units.Y(18);
  StripRows rows(width(), row, units.X(2));
  int x = units.X(2);
  // x runs on as if everything stood in one row; StripRows takes these places and Apply returns
  // the height the strip needs. A control is no higher than the row and centred in it: a wanted
  // height of 24 in a row of 30 gives y = 3.
  const auto add = [&](QWidget* control, int width, int gap, bool withPrevious = false) {
    x += gap;
    const int height = std::min(control->sizeHint().height(), row);
    rows.Add(control, QRect(x, (row - height) / 2, width, height), withPrevious);
    x += width;
  };
  for (QPushButton* button : buttons_) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle* style = button->style();
    const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                        2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    add(button, button->fontMetrics().horizontalAdvance(button->text()) + margins + units.X(2),
        button == buttons_.front() ? 0 : units.X(1));
  }
  add(watch_, watch_->sizeHint().width(), units.X(4));
  add(begin_, begin_->sizeHint().width(), units.X(2));
  add(until_, until_->sizeHint().width(), units.X(1), true);
  add(end_, end_->sizeHint().width(), units.X(1), true);
  add(always_, always_->sizeHint().width(), units.X(2));
  const int top = rows.Apply();
  strip_->setGeometry(0, 0, width(), top);
  list_->setGeometry(0, top, width(), std::max(0, height() - top));
}

// ---- Columns and cells ----

void CReserveDlg::BuildColumns() {
  // Updates are off so that the half-built columns are not painted, and must be on again before
  // returning. Only enabled definitions get a list column, numbered without gaps: on, off, on
  // become columns 0 and 1.
  list_->setUpdatesEnabled(false);
  list_->scrollToTop();
  list_->DeleteAllColumns();
  int column = 0;
  for (const ColumnSetting& c : settings_.filterColumns.Entries())
    if (c.enable) list_->InsertColumn(column++, c.name, c.align, c.width);
  list_->RecalcLayout();
  list_->setUpdatesEnabled(true);
  list_->viewport()->update();
}

void CReserveDlg::StoreColumnLayout() {
  settings_.listFilterOrder = list_->GetColumnOrderArray();
  settings_.listFilterWidth = list_->GetColumnWidths();
}

// Counts the enabled definitions before the given one: with on, off, on, definition 2 is column 1.
// Its own state does not count, so ToggleColumn can use the result both for deleting and for
// inserting.
int CReserveDlg::ColumnOfDefinition(int definition) const {
  const auto& entries = settings_.filterColumns.Entries();
  int column = 0;
  for (int i = 0; i < definition && i < static_cast<int>(entries.size()); ++i)
    if (entries[i].enable) ++column;
  return column;
}

// Walks the definitions the other way, from list column to definition: with on, off, on, column 1
// is the third entry. A column or row that does not exist gives an empty text.
std::wstring CReserveDlg::OnGetDispInfo(int row, int column) const {
  int shown = 0;
  for (const ColumnSetting& c : settings_.filterColumns.Entries()) {
    if (!c.enable) continue;
    if (shown++ != column) continue;
    CReserveList::CItem filter;
    if (!settings_.filters.GetItem(row, &filter)) return {};
    return FilterCellText(filter, c.kind);
  }
  return {};
}

// The compact view is a range of kinds, so a new kind placed between kFilterColumnCheck and
// kFilterColumnNotSearch would appear in it too.
void CReserveDlg::ShowColumns(bool all) {
  for (ColumnSetting& c : settings_.filterColumns.Entries())
    c.enable = all || (c.kind >= kFilterColumnCheck && c.kind <= kFilterColumnNotSearch);
  settings_.filterStretch = all ? 0 : 1;
  BuildColumns();
  list_->StretchColumn();
}

void CReserveDlg::ToggleColumn(int definition) {
  auto& entries = settings_.filterColumns.Entries();
  if (definition < 0 || definition >= static_cast<int>(entries.size())) return;
  ColumnSetting& c = entries[definition];
  list_->setUpdatesEnabled(false);
  list_->scrollToTop();
  const int column = ColumnOfDefinition(definition);
  if (c.enable) {
    list_->DeleteColumn(column);
    c.enable = 0;
  } else {
    c.enable = 1;
    list_->InsertColumn(column, c.name, c.align, c.width);
  }
  list_->RecalcLayout();
  list_->StretchColumn();
  list_->setUpdatesEnabled(true);
  list_->viewport()->update();
}

void CReserveDlg::OnHeaderSettings() {
  if (viewSettings) viewSettings(kFilterSettingsPage);
}

// ---- Selection and status ----

int CReserveDlg::FirstSelected() const { return list_->GetFirstSelected(); }

// NoUpdate moves the current row without touching the selection. The move handlers select several
// rows one after another, and each call must leave the earlier ones selected.
void CReserveDlg::SelectRow(int row, bool selected) {
  const QModelIndex index = list_->model()->index(row, 0);
  list_->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                             QItemSelectionModel::Rows);
  if (selected) list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CReserveDlg::ShowStatus(const std::wstring& text) {
  if (setStatusText) setStatusText(text);
}

// With nothing selected, first keeps its default values and the count of 0 is passed on.
void CReserveDlg::OnItemchangedFilterList() {
  const std::vector<int> rows = list_->GetSelectedRows();
  CReserveList::CItem first;
  if (!rows.empty()) settings_.filters.GetItem(rows.front(), &first);
  ShowStatus(FilterSelectionText(static_cast<int>(rows.size()), first));
}

// The owner's hook runs first, then the status line is written again, since the selected filter's
// contents may have changed. A handler with a message of its own must show it after this call.
void CReserveDlg::RefreshAfterChange() {
  if (reapplyChannelSettings) reapplyChannelSettings();
  OnItemchangedFilterList();
}

void CReserveDlg::SaveFilters() {
  if (saveFilterXml) {
    saveFilterXml();
  } else {
    settings_.SaveFilterXml();
  }
}

// ---- List clicks ----

void CReserveDlg::OnClickList(int row, int column, bool onStateIcon) {
  // Only a click on the check mark in the first column switches the filter. The new state is not
  // saved here, as SaveFilters is not called.
  if (column != 0 || !onStateIcon || !settings_.filters.IsValidIndex(row)) return;
  settings_.filters.SetEnabled(row, !settings_.filters.GetEnabled(row));
  list_->RedrawItems(row, row);
  RefreshAfterChange();
}

void CReserveDlg::OnRClickList(const QPoint&) {
  // The menu belongs to the first selected row, whatever lies under the pointer; without a
  // selection there is no menu.
  const int row = FirstSelected();
  if (row < 0) return;
  const bool andOn = settings_.filters.GetAndFlags(row) & CReserveList::kSubSearchEnable;
  const bool notOn = settings_.filters.GetNotFlags(row) & CReserveList::kSubSearchEnable;
  const std::vector<MenuItemSpec> table{{kCmdEditBase, L"基本検索(&S)...", false, true},
                                        {kCmdEditAnd, L"AND検索(&A)...", false, andOn},
                                        {kCmdEditNot, L"NOT検索(&N)...", false, notOn}};
  // The menu is deleted when this method returns, so showRowMenu must be done with it by then.
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(table, &commands, nullptr));
  if (showRowMenu) {
    showRowMenu(*menu);
  } else {
    menu->exec(QCursor::pos());
  }
}

// ---- Editing ----

int CReserveDlg::RunEditor() {
  editor_.SetListColors(settings_.listDefaultText, settings_.listDefaultBg);
  // The callers take 1 as accepted and anything else as cancelled, so a replacement hook must
  // return the same values.
  return runFilterEditor ? runFilterEditor(editor_) : editor_.DoModal();
}

// Null for name or pattern counts as empty text. The filter is added only when the editor is
// accepted, and before the list's row count is raised, so that the new row has data when it is
// drawn. modalDialogOpen is cleared after a cancel as well.
void CReserveDlg::AddFilterFromChannelName(const std::wstring* name, const std::wstring* pattern) {
  *modalDialogOpen = 1;
  editor_.SetValues(NewFilterDefaults(name ? *name : std::wstring(), pattern ? *pattern : std::wstring()));
  if (RunEditor() == 1) {
    CReserveList::CItem values;
    editor_.GetValues(values);
    settings_.filters.AddItem(values);
    list_->SetItemCountKeepScroll(settings_.filters.GetCount());
    list_->viewport()->update();
    RefreshAfterChange();
    SaveFilters();
  }
  *modalDialogOpen = 0;
}

// The filter is read first, so an index without one returns before modalDialogOpen is set. A given
// pattern replaces the search text only in the editor; the stored filter changes when the editor
// is accepted.
void CReserveDlg::AddChannelNameToFilter(int index, const std::wstring* pattern) {
  CReserveList::CItem values;
  if (!settings_.filters.GetItem(index, &values)) return;
  *modalDialogOpen = 1;
  if (pattern) values.search = *pattern;
  editor_.SetValues(values);
  if (RunEditor() == 1) {
    editor_.GetValues(values);
    settings_.filters.SetItem(index, values);
    list_->viewport()->update();
    RefreshAfterChange();
    SaveFilters();
  }
  *modalDialogOpen = 0;
}

void CReserveDlg::AddFilterFromChannelNames(const std::vector<std::wstring>& names) {
  const ChannelNameFilter proposed = FilterFromChannelNames(names);
  AddFilterFromChannelName(&proposed.name, &proposed.pattern);
}

void CReserveDlg::AddChannelNamesToFilter(int index, const std::vector<std::wstring>& names) {
  if (!settings_.filters.GetEnabled(index)) return;  // a disabled filter is not offered
  std::wstring search;
  settings_.filters.GetSearch(index, &search);
  // The present search text goes in too, because the resulting pattern replaces the whole search
  // field in the editor.
  const std::wstring pattern = AppendChannelNamesToPattern(search, names);
  AddChannelNameToFilter(index, &pattern);
}

// A search text and its source are read and stored as a pair. The row is fixed before the editor
// opens, so the result goes to that index whatever is selected afterwards.
void CReserveDlg::OnEditPatternList(int command) {
  const int row = FirstSelected();
  if (row < 0) return;
  CReserveList& filters = settings_.filters;
  std::wstring search, source, caption;
  switch (command) {
    case kCmdEditBase:
      caption = L"基本検索";
      filters.GetSearch(row, &search);
      filters.GetSearchSource(row, &source);
      break;
    case kCmdEditAnd:
      caption = L"AND検索";
      filters.GetAndSearch(row, &search);
      filters.GetAndSearchSource(row, &source);
      break;
    case kCmdEditNot:
      caption = L"NOT検索";
      filters.GetNotSearch(row, &search);
      filters.GetNotSearchSource(row, &source);
      break;
    default:
      return;
  }
  *modalDialogOpen = 1;
  if (RunPatternListEditor(caption, search, source)) {
    // Other commands have returned in the first switch, so default can only be the NOT search
    // here.
    switch (command) {
      case kCmdEditBase:
        filters.SetSearch(row, search.c_str());
        filters.SetSearchSource(row, source.c_str());
        break;
      case kCmdEditAnd:
        filters.SetAndSearch(row, search.c_str());
        filters.SetAndSearchSource(row, source.c_str());
        break;
      default:
        filters.SetNotSearch(row, search.c_str());
        filters.SetNotSearchSource(row, source.c_str());
        break;
    }
    list_->viewport()->update();
    RefreshAfterChange();
    SaveFilters();
  }
  *modalDialogOpen = 0;
}

// The caller's texts are overwritten only on IDOK. The same editor object serves each call, so its
// title, patterns and sort options are set again before it opens.
bool CReserveDlg::RunPatternListEditor(const std::wstring& caption, std::wstring& search, std::wstring& source) {
  if (editPatternList) return editPatternList(caption, search, source);
  CEditorDlg2& editor = patternListEditor_;
  editor.title = caption;
  editor.settings = &settings_;
  editor.SetPatterns(search, source);
  editor.checkSortFirst = true;
  editor.patternSortAscending = true;
  if (editor.DoModal() != qvl::ui::IDOK) return false;
  editor.GetPatterns(search, source);
  return true;
}

// ---- The command strip ----

void CReserveDlg::OnAdd() { AddFilterFromChannelName(nullptr, nullptr); }

void CReserveDlg::OnEdit() {
  const int row = FirstSelected();
  if (row >= 0) AddChannelNameToFilter(row, nullptr);
}

void CReserveDlg::OnDelete() {
  CReserveList& filters = settings_.filters;
  {
    // One lock covers marking and removing, so no other holder of the mutex meets a half-marked
    // list. Earlier marks are cleared, or those filters would go too. Marking first also keeps the
    // selected indices valid; removing row by row would shift the later ones.
    std::lock_guard lock(filters.GetMutex());
    filters.ClearDeleteMarks();
    for (int row : list_->GetSelectedRows()) filters.MarkForDelete(row);
    filters.RemoveMarked();
  }
  // After the removal the old row numbers may stand for other filters, so the selection is dropped
  // before the list gets its new count.
  list_->clearSelection();
  list_->SetItemCountKeepScroll(filters.GetCount());
  list_->viewport()->update();
  RefreshAfterChange();
}

// Relies on ascending rows: with 1 and 2 selected, 1 goes to 0, then 2 goes to 1, and the
// selection follows to 0 and 1. A row that MoveUp refuses is passed over.
void CReserveDlg::OnMoveUp() {
  bool moved = false;
  for (int row : list_->GetSelectedRows()) {
    if (!settings_.filters.MoveUp(row)) continue;
    SelectRow(row, false);
    SelectRow(row - 1, true);
    moved = true;
  }
  if (!moved) return;
  list_->viewport()->update();
  RefreshAfterChange();
}

// Goes from the last selected row to the first: 2 moves to 3, then 1 to 2. The other way round,
// the filter moved from 1 to 2 would be moved again in the turn of row 2.
void CReserveDlg::OnMoveDown() {
  const std::vector<int> rows = list_->GetSelectedRows();
  bool moved = false;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (!settings_.filters.MoveDown(*it)) continue;
    SelectRow(*it, false);
    SelectRow(*it + 1, true);
    moved = true;
  }
  if (!moved) return;
  list_->viewport()->update();
  RefreshAfterChange();
}

void CReserveDlg::OnDuplicate() {
  // The selected rows are read once, before the first copy is made, so the loop does not pick up
  // the copies.
  for (int row : list_->GetSelectedRows()) settings_.filters.AppendCopy(settings_.filters, row);
  list_->SetItemCountKeepScroll(settings_.filters.GetCount());
  list_->viewport()->update();
  RefreshAfterChange();
}

void CReserveDlg::OnApply() {
  // Comes before the message because it ends by writing the selection's text to the status line.
  RefreshAfterChange();
  ShowStatus(L"フィルタの設定を適用しました");
}

void CReserveDlg::OnSave() {
  SaveFilters();
  ShowStatus(L"フィルタの設定を保存しました");
}

// ---- Observe ----

void CReserveDlg::OnWatch() {
  *observeState = 0;
  // The monitor thread reads the observe window while we set it.
  settings_.SetValue(&qvl::settings::RecorderSettings::observeBaseEnable, watch_->isChecked() ? 1 : 0);
  if (setTitle) setTitle(settings_.observeBaseEnable ? L"監視待機中 - Quorvel" : L"Quorvel");
  // Switching the box either way asks a running automatic refresh to stop.
  if (*autoRefreshRunning && !*autoRefreshStopRequested) *autoRefreshStopRequested = 1;
  // A pending stop request counts as well, so clearing the box during a running refresh still
  // leaves both commands grey.
  const bool grey = *autoRefreshStopRequested || settings_.observeBaseEnable;
  if (setCommandState) {
    setCommandState(kCmdAutoRefresh, !grey, false);
    setCommandState(kCmdAutoRefreshAtStart, !grey, std::nullopt);
  }
}

// Serves both pickers without knowing which one changed, so it stores both times; the untouched
// one is written back as shown.
void CReserveDlg::OnTimeChanged() {
  settings_.SetValue(&qvl::settings::RecorderSettings::observeBaseBegin, MinutesOfDay(begin_->time()));
  settings_.SetValue(&qvl::settings::RecorderSettings::observeBaseEnd, MinutesOfDay(end_->time()));
}

void CReserveDlg::OnAlways() { settings_.SetValue(&qvl::settings::RecorderSettings::observeBaseAlways, always_->isChecked() ? 1 : 0); }
