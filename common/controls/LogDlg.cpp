/*
 * Shows log entries in a list above a detail text, with menus to choose the types and to copy or
 * clear. While the window is open, a timer takes the entries whose type is switched on from the
 * shared log, appends them through the list adapter and updates the status text. The list pulls
 * its texts from that adapter, and selecting a row fills the detail pane. Open prepares the window
 * and starts the timer; hiding it stops the timer. Menu commands are registered by id and reach
 * their handlers through the command table.
 */
#include "common/controls/LogDlg.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <boost/format.hpp>

#include "platform/ui/Clipboard.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "common/controls/ListTextModel.h"
#include "common/controls/CustomListCtrl.h"
#include "common/controls/LayoutCtrl.h"
#include "utl/LineSplit.h"
#include "utl/SyncLog.h"

using qvl::ui::MenuItemSpec;

namespace {

std::vector<MenuItemSpec> MenuTable(const CLogDlg::Profile& profile) {
  MenuItemSpec type{0, L"タイプ", false, true, false, {}};
  for (const auto& kind : profile.kinds) type.children.push_back({kind.id, kind.menuText, false, true, true, {}});
  MenuItemSpec edit{0, L"編集", false, true, false, {}};
  edit.children = {{profile.copyAll, L"すべてコピー", false, true, false, {}},
                   {profile.copy, L"コピー", false, true, false, {}},
                   MenuItemSpec::Separator(),
                   {profile.clear, L"クリア", false, true, false, {}}};
  // The order matters: the list's context menu is found as the second top entry.
  return {type, edit};
}

}  // namespace

const CLogDlg::Profile& CLogDlg::PlayerProfile() {
  static const Profile profile{{{utl::kLogGraph, L"Graph", L"Graph", ID_TYPE_GRAPH},
                                {utl::kLogFilter, L"Filter", L"Filter", ID_TYPE_FILTER},
                                {utl::kLogBBS, L"BBS", L"BBS", ID_TYPE_BBS},
                                {utl::kLogPeerCast, L"PeerCast", L"PeerCast", ID_TYPE_PEERCAST},
                                {utl::kLogNone, L"None", L"None", ID_TYPE_NONE}},
                               ID_EDIT_COPY_ALL,
                               ID_EDIT_COPY,
                               ID_EDIT_CLEAR};
  return profile;
}

std::wstring CLogDlg::List::GetItemText(const utl::Log& entry, int column) const {
  auto name = [this](int type) -> std::wstring {
    for (const auto& kind : profile_->kinds)
      if (kind.type == type) return kind.name;
    // A type the profile does not list is shown as None.
    return L"None";
  };
  switch (column) {
    case 0: return TimeText(entry.time);
    case 1: return name(entry.type);
    case 2: return entry.text;
    default: return {};
  }
}

std::wstring CLogDlg::TimeText(const utl::SystemTime& t) {
  // Padded to a fixed width: 9:05:03 and 7 milliseconds gives 09:05:03.007.
  return (boost::wformat(L"%02d:%02d:%02d.%03d") % t.hour % t.minute % t.second % t.milliseconds).str();
}

std::wstring CLogDlg::CopyText(const utl::Log& entry) {
  const std::wstring time = TimeText(entry.time);
  std::wstring out = time + L" : " + entry.text;
  // Each detail line becomes a line of its own with the entry's time repeated, so an entry with
  // two detail lines copies as three lines.
  utl::ForEachLine(entry.detail, false, [&](const std::wstring& line) { out += L"\r\n" + time + L" : >\t" + line; });
  return out;
}

// Switches passed in are used in place: toggling a type here writes to the caller's object, which
// must therefore outlive the dialog. With null, the dialog uses its own set.
CLogDlg::CLogDlg(utl::SyncLog& log, Switches* switches, QWidget* owner, const Profile& profile)
    : QDialog(owner), log_(log), profile_(profile), switches_(switches ? switches : &ownSwitches_) {
  setWindowTitle(QStringLiteral("ログ"));
  setSizeGripEnabled(false);  // the status bar has the grip
  resize(480, 360);

  // Bounded by both sizes, so every registered handler has a switch behind its index. The index
  // selects the switch, while the id selects the menu item.
  for (std::size_t i = 0; i < profile_.kinds.size() && i < ownSwitches_.size(); ++i) {
    const int index = static_cast<int>(i), id = profile_.kinds[i].id;
    commands_.On(id, [this, index, id] { ToggleType(index, id); });
  }
  commands_.On(profile_.copyAll, [this] { CopyAll(); });
  commands_.On(profile_.copy, [this] { CopySelected(); });
  commands_.On(profile_.clear, [this] { Clear(); });

  menuBar_ = new QMenuBar(this);
  menu_ = qvl::ui::BuildMenu(MenuTable(profile_), &commands_, this);
  // The bar shows the same actions as menu_, so a check mark set through menu_ appears in the bar
  // as well.
  for (QAction* action : menu_->actions()) menuBar_->addAction(action);

  panes_ = new CLayoutCtrl(this);
  panes_->side = 3;
  // The position measures the second pane here, so this is the height of the detail text.
  panes_->stackPosition = kDetailHeight;
  list_ = new CCustomListCtrl(panes_);
  list_->setObjectName(QStringLiteral("1003"));
  list_->InsertColumn(0, L"時刻", 80);
  list_->InsertColumn(1, L"タイプ", 60);
  list_->InsertColumn(2, L"概要", 100);
  list_->stretchColumn = 2;
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setSectionsClickable(false);
  list_->Model().cellText = [this](int row, int column) { return listAdapter_.GetText(row, column); };
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* edit = menu_->actions().size() > 1 ? menu_->actions()[1]->menu() : nullptr;
    if (!edit) return;
    const QPoint global = list_->viewport()->mapToGlobal(at);
    // When set, showMenu replaces exec, which would block until the menu closes.
    if (showMenu) {
      showMenu(*edit, global);
    } else {
      edit->exec(global);
    }
  });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowDetail(); });

  detail_ = new QPlainTextEdit(panes_);
  detail_->setObjectName(QStringLiteral("1004"));
  detail_->setReadOnly(true);
  detail_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette white = detail_->palette();
  white.setColor(QPalette::Base, Qt::white);
  detail_->setPalette(white);
  panes_->SetFirstPane(list_);
  panes_->SetSecondPane(detail_);

  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(true);
  statusPane_ = new QLabel(status_);
  statusPane_->setTextFormat(Qt::PlainText);
  status_->addWidget(statusPane_, 1);
  status_->installEventFilter(this);
  // The label covers the bar's area and receives the clicks on it, so both widgets need the
  // filter.
  statusPane_->installEventFilter(this);

  timer_.setInterval(kTimerPeriod);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  LayoutControls();
}

CLogDlg::~CLogDlg() {
  timer_.stop();
  // The list asks its texts of the members as it goes: it goes while they are still here.
  delete panes_;
}

void CLogDlg::Open() {
  // A window that is already visible is only raised, so its selection stays as it is.
  if (!isVisible()) OnInitDialog();
  show();
  raise();
}

void CLogDlg::OnInitDialog() {
  // The switches may have been changed from outside while the window was closed, so the check
  // marks are set again.
  UpdateChecks();
  LayoutControls();
  timer_.start();
  RefreshList();
  list_->SelectRow(list_->GetItemCount() - 1);
  // Called directly because selecting a row that is already selected sends no signal.
  ShowDetail();
}

void CLogDlg::UpdateChecks() {
  for (std::size_t i = 0; i < profile_.kinds.size() && i < switches_->size(); ++i)
    qvl::ui::SetMenuChecked(*menu_, profile_.kinds[i].id, (*switches_)[i]);
}

void CLogDlg::LayoutControls() {
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  const int statusHeight = status_->sizeHint().height();
  const int bottom = height() - statusHeight;
  status_->setGeometry(0, bottom, width(), statusHeight);
  panes_->setGeometry(0, menuHeight, width(), std::max(0, bottom - menuHeight));
  panes_->RecalcLayout();
  list_->FitStretchColumn();
}

void CLogDlg::SetLayout(const Layout& layout) {
  for (int i = 0; i < 3; ++i) list_->SetColumnWidth(i, layout.columns[static_cast<std::size_t>(i)]);
  panes_->stackPosition = layout.split;
  panes_->ShowSecondPane(layout.detailShown);
  // The calls above only store the split and the pane's visibility; this applies them to the
  // geometry.
  LayoutControls();
}

CLogDlg::Layout CLogDlg::GetLayout() const {
  Layout layout;
  for (int i = 0; i < 3; ++i) layout.columns[static_cast<std::size_t>(i)] = list_->GetColumnWidth(i);
  layout.split = panes_->stackPosition;
  layout.detailShown = panes_->IsSecondPaneShown();
  return layout;
}

void CLogDlg::ToggleDetail() {
  panes_->ShowSecondPane(!panes_->IsSecondPaneShown());
  LayoutControls();
}

bool CLogDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == status_ || watched == statusPane_) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // A left click released on the status line shows or hides the detail pane, and the event goes
    // no further.
    ToggleDetail();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CLogDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

bool CLogDlg::Accepts(int type) const {
  for (std::size_t i = 0; i < profile_.kinds.size() && i < switches_->size(); ++i)
    if (profile_.kinds[i].type == type) return (*switches_)[i];
  // A type missing from the profile is not accepted, whatever the switches say.
  return false;
}

// Sets the switch and its check mark without calling switchChanged, unlike ToggleType. An index
// outside the switches is ignored.
void CLogDlg::SetSwitch(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(switches_->size())) return;
  (*switches_)[static_cast<size_t>(index)] = on;
  if (index < static_cast<int>(profile_.kinds.size()))
    qvl::ui::SetMenuChecked(*menu_, profile_.kinds[static_cast<size_t>(index)].id, on);
}

void CLogDlg::OnTimer() {
  std::vector<utl::Log> taken;
  if (log_.TakeMatching(taken, [this](const utl::Log& entry) { return Accepts(entry.type); })) {
    const int selected = list_->GetSelectedRow();
    // Must be worked out before the new rows arrive. With 10 rows and row 9 selected, the
    // selection moves on to the newest entry; with row 4 selected, it is left alone.
    const bool follow = entries_.empty() || (selected >= 0 && selected == list_->GetItemCount() - 1);
    listAdapter_.Append(std::deque<utl::Log>(taken.begin(), taken.end()), kKeep);
    RefreshList();
    if (follow) list_->SelectRow(list_->GetItemCount() - 1);
    list_->viewport()->update();
    // A selection that stays on its row sends no signal, so the detail is refreshed here.
    ShowDetail();
  }
  utl::BufferStatus status;
  log_.GetBufferStatus(status);
  if (status.valid) {
    // Dividing by 10000 gives the milliseconds shown: a buffer of 25000000 reads as 2500ms.
    statusPane_->setText(qvl::ui::ToQString(
        (boost::wformat(L"Buffer %lldms / Audio %lldms (%d) / Video %lldms (%d)") % (status.buffer / 10000) %
         (status.audioDuration / 10000) % status.audioPackets % (status.videoDuration / 10000) % status.videoPackets)
            .str()));
  } else {
    statusPane_->clear();
  }
}

QString CLogDlg::StatusText() const { return statusPane_->text(); }

void CLogDlg::ShowDetail() {
  const int row = list_->GetSelectedRow();
  // No selection, or a row beyond the entries, empties the detail instead of indexing past the
  // end.
  if (row < 0 || row >= static_cast<int>(entries_.size())) {
    detail_->clear();
    return;
  }
  detail_->setPlainText(qvl::ui::ToQString(entries_[static_cast<size_t>(row)].detail));
}

void CLogDlg::RefreshList() { list_->SetItemCount(listAdapter_.Size()); }

bool CLogDlg::OnCommand(int id) { return commands_.Dispatch(id); }

void CLogDlg::ToggleType(int index, int id) {
  // The index is not checked here; it comes from the handlers registered in the constructor, whose
  // loop is bounded.
  bool& on = (*switches_)[static_cast<size_t>(index)];
  on = !on;
  qvl::ui::SetMenuChecked(*menu_, id, on);
  // Reported last, so the listener finds the switch and the check mark already changed.
  if (switchChanged) switchChanged(index, on);
}

void CLogDlg::CopyAll() {
  std::wstring text;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The break goes between entries only, so the copied text does not end with an empty line.
    if (i > 0) text += L"\r\n";
    text += CopyText(entries_[i]);
  }
  qvl::ui::CopyToClipboard(text);
}

void CLogDlg::CopySelected() {
  const int row = list_->GetSelectedRow();
  const bool valid = row >= 0 && row < static_cast<int>(entries_.size());
  // Without a valid selection, an empty text is passed to the clipboard function.
  qvl::ui::CopyToClipboard(valid ? CopyText(entries_[static_cast<size_t>(row)]) : std::wstring());
}

void CLogDlg::Clear() {
  entries_.clear();
  // The count is taken again after the entries are gone, so the list stops asking for their texts.
  RefreshList();
  list_->SelectRow(0);
  list_->viewport()->update();
  detail_->clear();
}

void CLogDlg::OnOK() { hide(); }

void CLogDlg::OnCancel() { hide(); }

void CLogDlg::accept() { OnOK(); }

// QDialog calls this for Escape; the window is merely hidden and can be shown again with Open.
void CLogDlg::reject() { OnCancel(); }

// While the window is closed nothing takes the pending entries.
void CLogDlg::hideEvent(QHideEvent* event) {
  // Open starts the timer again, because a hidden window goes through OnInitDialog.
  timer_.stop();
  QDialog::hideEvent(event);
}
