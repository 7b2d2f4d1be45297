/*
 * A window that lists the threads of the current board and opens the one clicked, with an address
 * line, a menu of favourites, histories and settings, and a status line. Menu choices and posted
 * messages both arrive as command ids at dispatcher_, whose handlers the constructor registers. A
 * new thread list goes from the operator into threads_; Refilter copies the rows to show into the
 * model, and SortByColumn orders only that copy. Size and column widths are read from config at
 * the first show and written back when the window hides.
 */
#include "views/ThreadDlg.h"

#include <algorithm>

#include <QHideEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>

#include "views/FavoriteDlg.h"
#include "platform/http/Url.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "utl/LogicalCompare.h"
#include "utl/TextUtility.h"

using qvl::ui::FromQString;
using qvl::ui::MenuItemSpec;
using qvl::ui::ToQString;

namespace {

constexpr const wchar_t* kCaption = L"スレッド選択";
constexpr int kDefaultResLimit = 1000;

// Addresses from boards and channels leave the program only as absolute web addresses.
bool IsWebAddress(const std::wstring& url) {
  return !url.empty() && qvl::http::Url::Parse(utl::ToNarrow(url)).has_value();
}

// In a menu text a single & marks the next letter as its shortcut and is not shown itself, so
// "Q&A" has to be given as "Q&&A".
std::wstring DoubledAmpersands(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'&') out += L'&';
  }
  return out;
}

}  // namespace

CThreadDlg::CThreadDlg(bbs::BBSOperator& op, QWidget* owner, bool boardBrowser)
    : QDialog(owner), op_(op), boardBrowser_(boardBrowser), ids_(boardBrowser ? kBrowserIds : kPlayerIds) {
  setWindowTitle(ToQString(kCaption));
  setSizeGripEnabled(false);
  menuBar_ = new QMenuBar(this);
  // The bar has to stay inside the window, since RecalcLayout places it and counts its height.
  menuBar_->setNativeMenuBar(false);
  address_ = new CCustomEdit(this);
  update_ = new QPushButton(QStringLiteral("更新"), this);
  // As an automatic default button it would also be pressed by Return in the address line, and the
  // address would be opened twice.
  update_->setAutoDefault(false);
  list_ = new QTableView(this);
  list_->setModel(&model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->horizontalHeader()->setSectionsClickable(true);
  list_->horizontalHeader()->setHighlightSections(false);
  list_->horizontalHeader()->setStretchLastSection(false);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(true);

  connect(update_, &QPushButton::clicked, this, [this] { OpenAddress(); });
  connect(address_, &QLineEdit::returnPressed, this, [this] { OpenAddress(); });
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& index) { OnRowClicked(index.row()); });
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
    // Column 2 takes up the space the others leave, so a change to any of them fits it anew. Its
    // own resize is left out, or dragging it would be undone at once.
    if (column != 2) FitStretchColumn();
  });

  dispatcher_.On(ids_.listUpdateStarted, [this] { OnListUpdateStarted(); });
  dispatcher_.On(ids_.listUpdated, [this] { OnListUpdated(); });
  dispatcher_.On(ids_.addBoard, [this] { AddFavorite(false); });
  dispatcher_.On(ids_.addThread, [this] { AddFavorite(true); });
  dispatcher_.On(ids_.editBoards, [this] { EditFavorites(config.links); });
  dispatcher_.On(ids_.editThreads, [this] { EditFavorites(config.threads); });
  // One range serves four link menus, each a block of kMenuEntries ids: favourite boards,
  // favourite threads, visited boards, visited threads. OpenLink takes the id apart again and
  // relies on this order.
  dispatcher_.OnRange(kBoardFavorites, kThreadHistory + kMenuEntries - 1, [this](int id) { OpenLink(id); });
  dispatcher_.On(ids_.clearBoardHistory, [this] { ClearHistory(false); });
  dispatcher_.On(ids_.clearThreadHistory, [this] { ClearHistory(true); });
  dispatcher_.On(ids_.showStopped, [this] {
    config.stop = !config.stop;
    SetChecked(ids_.showStopped, config.stop);
    Refilter();
    // Refilter has put the rows back in the order of threads_, so the remembered column is dropped
    // and the next click on a header sorts upwards.
    sortColumn_ = 0;
    ascending_ = true;
  });
  dispatcher_.On(ids_.stretch, [this] {
    config.stretch = !config.stretch;
    SetChecked(ids_.stretch, config.stretch);
    FitStretchColumn();
  });
  dispatcher_.On(ids_.dateTime, [this] {
    config.datetime = !config.datetime;
    SetChecked(ids_.dateTime, config.datetime);
    // The model has its own copy of this flag. Only the look of the rows changes, so they are
    // redrawn and not filtered again.
    model_.datetime = config.datetime;
    model_.Redraw();
  });
  dispatcher_.On(ids_.closeOnChoice, [this] {
    config.close = !config.close;
    SetChecked(ids_.closeOnChoice, config.close);
  });
  dispatcher_.On(kContactLoad, [this] {
    std::wstring url;
    if (ContactAddress(url)) OpenWith(url, Settings().movableContact);
  });
  dispatcher_.On(kContactBoardBrowser, [this] {
    std::wstring url;
    if (ContactAddress(url) && IsWebAddress(url) && launchBoardBrowser) launchBoardBrowser(url);
  });
  dispatcher_.On(kContactOpen, [this] {
    std::wstring url;
    if (ContactAddress(url) && IsWebAddress(url) && openUrl) openUrl(url);
  });
  dispatcher_.On(kContactCopy, [this] {
    std::wstring url;
    if (ContactAddress(url)) qvl::ui::CopyToClipboard(url);
  });

  if (!boardBrowser_) {
    // The callback captures a handle and two ids rather than this window, and does no more than
    // post a command. The work is then done from the window's own event handling, wherever the
    // call came from.
    const qvl::ui::WindowHandle handle = target_.Handle();
    const int started = ids_.listUpdateStarted, ended = ids_.listUpdated;
    op_.onThreadList.Set([handle, started, ended](bool begun) { handle.PostCommand(begun ? started : ended); });
  }
  RebuildMenu();
}

CThreadDlg::~CThreadDlg() {
  target_.Clear();
  // Taken back only where the constructor set it; in the board browser this would drop a callback
  // that some other owner had set.
  if (!boardBrowser_) op_.onThreadList.Set({});
}

bool CThreadDlg::event(QEvent* event) {
  if (event->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(event);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    // Messages of this type end here even when they are not commands.
    return true;
  }
  return QDialog::event(event);
}

bool CThreadDlg::OnCommand(int id) { return dispatcher_.Dispatch(id); }

void CThreadDlg::showEvent(QShowEvent* event) {
  // Done before the base class handles the show, so the window comes up with its size, columns and
  // rows in place.
  if (!initialised_) OnInitDialog();
  QDialog::showEvent(event);
}

void CThreadDlg::OnInitDialog() {
  initialised_ = true;
  resize(config.width, config.height);
  // The constructor has built a menu already; it is built again because config may have been
  // filled since.
  RebuildMenu();
  for (int i = 0; i < 6; ++i) list_->setColumnWidth(i, config.column[static_cast<std::size_t>(i)]);
  model_.datetime = config.datetime;
  model_.Redraw();
  // pointSize() is -1 for a font sized in pixels, hence the 9 to fall back on.
  ApplyFont(font().family().toStdWString(), font().pointSize() > 0 ? font().pointSize() : 9);
  QRect place = geometry();
  // The window already has its configured size here, so centring moves a rectangle of the right
  // size.
  if (QWidget* owner = parentWidget()) place.moveCenter(owner->frameGeometry().center());
  qvl::ui::OnScreenOnceFramed::Restore(*this, place);
  // Shows what the operator already holds without waiting for the next update.
  OnListUpdated();
}

// Closing, Escape and a chosen thread all end here.
void CThreadDlg::hideEvent(QHideEvent* event) {
  // Before the first show the columns still have the table's default widths, which would overwrite
  // the ones in config.
  if (initialised_) OnDestroy();
  QDialog::hideEvent(event);
}

void CThreadDlg::OnDestroy() {
  config.width = width();
  config.height = height();
  for (int i = 0; i < 6; ++i) config.column[static_cast<std::size_t>(i)] = list_->columnWidth(i);
}

void CThreadDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  RecalcLayout();
}

void CThreadDlg::ApplyFont(const std::wstring& face, int point) {
  QFont f(ToQString(face));
  f.setPointSize(point > 0 ? point : 9);
  setFont(f);
  const int line = QFontMetrics(f).lineSpacing();
  // Multiplied before dividing, as 65 / 40 alone would be 1 in whole numbers. A line spacing of 16
  // gives rows of 26 pixels. The address line and its button take the same height, so the layout
  // is done again after a change of font.
  rowHeight_ = line > 0 ? line * 65 / 40 : qvl::ui::DialogUnits(f).Y(14);
  list_->verticalHeader()->setDefaultSectionSize(rowHeight_);
  RecalcLayout();
}

void CThreadDlg::RecalcLayout() {
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  const int statusHeight = status_->sizeHint().height();
  status_->setGeometry(0, height() - statusHeight, width(), statusHeight);
  const int buttonWidth = update_->sizeHint().width();
  // The max calls here and for the list keep sizes from going negative when the window is smaller
  // than its fixed parts.
  address_->setGeometry(0, menuHeight, std::max(0, width() - buttonWidth), rowHeight_);
  update_->setGeometry(width() - buttonWidth, menuHeight, buttonWidth, rowHeight_);
  const int top = menuHeight + rowHeight_;
  list_->setGeometry(0, top, width(), std::max(0, height() - statusHeight - top));
  // Comes last because it needs the list's new width.
  FitStretchColumn();
}

void CThreadDlg::FitStretchColumn() {
  if (!config.stretch) return;
  int others = 0;
  for (int i = 0; i < 6; ++i)
    if (i != 2) others += list_->columnWidth(i);
  // With a viewport of 800 and the other columns at 500 together, column 2 gets 300. When the
  // others already fill the view nothing is left, and the column keeps its width.
  const int free = list_->viewport()->width() - others;
  if (free > 0 && free != list_->columnWidth(2)) {
    QSignalBlocker quiet(list_->horizontalHeader());
    list_->setColumnWidth(2, free);
  }
}

void CThreadDlg::OnListUpdateStarted() { status_->showMessage(QStringLiteral("スレッド一覧更新中")); }

void CThreadDlg::OnListUpdated() {
  const bbs::BBSManager& manager = op_.Manager();
  std::wstring url;
  // The operator's address is shown only where the manager has none.
  if (!manager.GetCurrentUrl(url)) url = op_.currentUrl.Get();
  address_->setText(ToQString(url));
  if (!url.empty()) {
    address_->selectAll();
    address_->end(true);
  }

  std::wstring caption = kCaption, boardTitle, threadTitle;
  // The thread title is asked for only when there is a board title, so it does not stand in the
  // caption alone.
  if (manager.GetBoardTitle(boardTitle)) {
    if (!boardTitle.empty()) caption += L" 【" + boardTitle + L"】";
    if (manager.GetThreadTitle(threadTitle) && !threadTitle.empty()) caption += L" " + threadTitle;
  }
  setWindowTitle(ToQString(caption));

  // On failure the old threads are dropped, so those of a former board do not stay in the list.
  if (!op_.threadList.Get(threads_)) threads_.clear();
  Refilter();
  RebuildMenu();
}

void CThreadDlg::Refilter() {
  std::wstring key;
  if (!op_.Manager().GetThreadKey(key)) key.clear();
  int limit = kDefaultResLimit;
  // Set again on failure, in case the call wrote to its argument before it gave up.
  if (!op_.GetResLimit(limit)) limit = kDefaultResLimit;
  model_.rows.clear();
  int current = -1;
  for (const auto& thread : threads_) {
    // A thread that has reached the limit counts as stopped: with a limit of 1000, one of 1000
    // posts is hidden and one of 999 stays.
    if (!config.stop && thread.count >= limit) continue;
    // The size before the push is the row this thread is about to get. Hidden threads are not
    // counted, so it is a row of the table and not an index into threads_.
    if (!key.empty() && thread.key == key) current = static_cast<int>(model_.rows.size());
    model_.rows.push_back(thread);
  }
  model_.Reset();
  if (current >= 0) {
    const QModelIndex index = model_.index(current, 0);
    // Has to follow the Reset, which drops any selection.
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
  }
  UpdateStatusText();
}

void CThreadDlg::UpdateStatusText() {
  std::wstring name, suffix;
  if (op_.GetDefaultName(name) && !name.empty()) suffix = L" デフォルト名:\"" + name + L"\"";
  std::wstring text = L"スレッド数:" + std::to_wstring(model_.rows.size());
  // While stopped threads are hidden the total is shown too: 40 rows left of 50 threads read as
  // 40/50.
  if (!config.stop) text += L"/" + std::to_wstring(threads_.size());
  status_->showMessage(ToQString(text + suffix));
}

void CThreadDlg::SortByColumn(int column) {
  if (column != sortColumn_) {
    sortColumn_ = column;
    ascending_ = true;
  }
  // ascending_ holds the direction for the next click, so it is read and then turned. Two clicks
  // on column 3 sort up and then down; a click on another column starts upwards again.
  const bool ascending = ascending_;
  ascending_ = !ascending_;
  const auto order = [column](const bbs::ThreadInfo& a, const bbs::ThreadInfo& b) -> int {
    switch (column) {
      case 1: return utl::CompareLogical(a.number, b.number);
      case 2: return utl::CompareLogical(a.title, b.title);
      // Gives 1, 0 or -1 without subtracting the values, which could overflow: 7 against 3 is 1 -
      // 0.
      case 3: return (a.count > b.count) - (a.count < b.count);
      case 4: return (a.momentum > b.momentum) - (a.momentum < b.momentum);
      case 5: return utl::CompareLogical(a.key, b.key);
      default: return 0;
    }
  };
  if (column >= 1 && column <= 5) {
    // A stable sort keeps rows that compare equal in the order they had, so sorting by title and
    // then by count leaves equal counts in title order. Descending tests c > 0 instead of turning
    // the result round, so ties keep their order there too.
    std::stable_sort(model_.rows.begin(), model_.rows.end(), [&](const bbs::ThreadInfo& a, const bbs::ThreadInfo& b) {
      const int c = order(a, b);
      return ascending ? c < 0 : c > 0;
    });
  }
  model_.Redraw();
}

void CThreadDlg::OnRowClicked(int row) {
  if (row < 0 || row >= static_cast<int>(model_.rows.size())) return;
  op_.OpenThread(model_.rows[static_cast<std::size_t>(row)].key);
  if (config.close) close();
}

void CThreadDlg::OpenAddress() {
  // Taken once, so the flag and the settings handed over belong to the same state.
  const sl::BoardConfig settings = Settings();
  op_.Open(FromQString(address_->text()), settings, settings.movableManual);
}

sl::BoardConfig CThreadDlg::Settings() const {
  if (boardSettings) return boardSettings();
  sl::BoardConfig settings;
  // Without an owner's callback, assigning through the base class fills just the BoardControl
  // part; what BoardConfig adds keeps its defaults.
  static_cast<bbs::BoardControl&>(settings) = op_.settings.Get();
  return settings;
}

void CThreadDlg::OpenWith(const std::wstring& url, bool movableFlag) {
  address_->setText(ToQString(url));
  op_.Open(url, Settings(), movableFlag);
}

void CThreadDlg::OpenLink(int id) {
  const sl::BoardConfig m = Settings();
  // Undoes the numbering of AppendLinkItems: kBoardFavorites + 2 * kMenuEntries + 3 gives block 2
  // and index 3, the fourth visited board.
  const int block = (id - kBoardFavorites) / kMenuEntries;
  const std::size_t index = static_cast<std::size_t>((id - kBoardFavorites) % kMenuEntries);
  std::vector<bbs::Link> list;
  bool flag = false;
  if (block == 0) {
    list = config.links;
    flag = m.movableFavoriteBoard;
  } else if (block == 1) {
    list = config.threads;
    flag = m.movableFavoriteThread;
  } else if (block == 2 || block == 3) {
    // The history is copied under the lock, which is released at the end of this branch, so the
    // opening below does not run while it is held.
    auto lock = op_.HistoryLock();
    list = block == 2 ? op_.visitedBoards : op_.visitedThreads;
    flag = block == 2 ? m.movableHistoryBoard : m.movableHistoryThread;
  } else {
    return;
  }
  // The menu shows the lists as they were when it was built. If one has become shorter since, the
  // index may lie past its end and the choice does nothing.
  if (index < list.size()) OpenWith(list[index].url, flag);
}

bool CThreadDlg::ContactAddress(std::wstring& out) const {
  if (boardBrowser_ || !sourceKind || sourceKind() != 2) return false;
  std::wstring url;
  // An address from the callback comes before the one from the command line, which serves when the
  // callback is unset, fails or gives an empty text. On a false return `out` is left untouched.
  if (getContactUrl && getContactUrl(url) && !url.empty()) {
    out = url;
    return true;
  }
  if (commandLineContact.empty()) return false;
  out = commandLineContact;
  return true;
}

void CThreadDlg::AddFavorite(bool thread) {
  const bbs::BBSManager& manager = op_.Manager();
  std::wstring boardTitle, threadTitle, url;
  // The board title is needed for a thread as well, since it becomes part of the entry's title.
  if (!manager.GetBoardTitle(boardTitle)) return;
  bbs::Link link;
  if (thread) {
    if (!manager.GetThreadTitle(threadTitle) || !manager.GetThreadUrl(url)) return;
    link = {L"【" + boardTitle + L"】 " + threadTitle, url};
  } else {
    if (!manager.GetBoardUrl(url)) return;
    link = {boardTitle, url};
  }
  auto& list = thread ? config.threads : config.links;
  // The address alone decides what counts as a duplicate: the same address under another title is
  // not added, and the older title stays.
  if (std::any_of(list.begin(), list.end(), [&](const bbs::Link& l) { return l.url == link.url; })) return;
  list.push_back(std::move(link));
  RebuildMenu();
}

void CThreadDlg::EditFavorites(std::vector<bbs::Link>& links) {
  // The editing is done on a copy, so cancelling leaves the favourites as they were.
  std::vector<bbs::Link> copy = links;
  bool accepted = false;
  if (editFavorites) {
    accepted = editFavorites(copy);
  } else {
    CFavoriteDlg dlg(this);
    dlg.links = copy;
    accepted = dlg.exec() == QDialog::Accepted;
    copy = dlg.links;
  }
  if (accepted) links = std::move(copy);
  RebuildMenu();
}

void CThreadDlg::ClearHistory(bool thread) {
  const wchar_t* question = thread ? L"スレッド履歴をクリアしますか？" : L"掲示板履歴をクリアしますか？";
  if (qvl::ui::MessageBox(this, question, kCaption, qvl::ui::MB_YESNO | qvl::ui::MB_ICONQUESTION) != qvl::ui::IDYES)
    return;
  {
    // Taken only after the question is answered, so the lock is not held while the message box is
    // open.
    auto lock = op_.HistoryLock();
    (thread ? op_.visitedThreads : op_.visitedBoards).clear();
  }
  RebuildMenu();
}

void CThreadDlg::SetChecked(int id, bool checked) {
  if (menu_) qvl::ui::SetMenuChecked(*menu_, id, checked);
}

void CThreadDlg::AppendLinkItems(std::vector<MenuItemSpec>& menu, const std::vector<bbs::Link>& links, int firstId) const {
  // An entry beyond kMenuEntries would get an id of the next block and open a link of another
  // list, so it stays out of the menu though the list keeps it.
  const std::size_t count = std::min<std::size_t>(links.size(), kMenuEntries);
  for (std::size_t i = 0; i < count; ++i) {
    const bbs::Link& link = links[i];
    menu.push_back({firstId + static_cast<int>(i), DoubledAmpersands(link.title.empty() ? link.url : link.title)});
  }
}

void CThreadDlg::RebuildMenu() {
  std::vector<MenuItemSpec> boards{{ids_.addBoard, L"掲示板を追加"}, {ids_.editBoards, boardBrowser_ ? L"お気に入りを編集..." : L"編集..."}};
  if (!config.links.empty()) boards.push_back(MenuItemSpec::Separator());
  AppendLinkItems(boards, config.links, kBoardFavorites);

  std::vector<MenuItemSpec> threads{{ids_.addThread, L"スレッドを追加"}, {ids_.editThreads, boardBrowser_ ? L"お気に入りを編集..." : L"編集..."}};
  if (!config.threads.empty()) threads.push_back(MenuItemSpec::Separator());
  AppendLinkItems(threads, config.threads, kThreadFavorites);

  std::vector<bbs::Link> visitedBoards, visitedThreads;
  {
    // Both histories are copied under one lock, and the menu is then built from the copies without
    // holding it.
    auto lock = op_.HistoryLock();
    visitedBoards = op_.visitedBoards;
    visitedThreads = op_.visitedThreads;
  }
  std::vector<MenuItemSpec> history;
  AppendLinkItems(history, visitedBoards, kBoardHistory);
  if (!visitedBoards.empty()) history.push_back(MenuItemSpec::Separator());
  history.push_back({ids_.clearBoardHistory, L"掲示板履歴をクリア"});
  history.push_back(MenuItemSpec::Separator());
  AppendLinkItems(history, visitedThreads, kThreadHistory);
  if (!visitedThreads.empty()) history.push_back(MenuItemSpec::Separator());
  history.push_back({ids_.clearThreadHistory, L"スレッド履歴をクリア"});

  const auto check = [](int id, const wchar_t* text, bool on) {
    MenuItemSpec item{id, text, on};
    // Set for items that are off as well, so that SetChecked can mark them later without a
    // rebuild.
    item.checkable = true;
    return item;
  };
  std::vector<MenuItemSpec> settings{
      check(ids_.showStopped, L"終了したスレッドを表示", config.stop),
      check(ids_.stretch, L"カラムの自動伸縮", config.stretch),
      check(ids_.dateTime, L"スレッドの日時表示", config.datetime),
      check(ids_.closeOnChoice, L"スレッド選択時にウィンドウを閉じる", config.close),
  };

  std::wstring contact;
  const bool hasContact = ContactAddress(contact);
  std::vector<MenuItemSpec> contacts;
  for (const auto& [id, text] : {std::pair{kContactLoad, L"コンタクトURLを読み込む"},
                                 std::pair{kContactBoardBrowser, L"BBSブラウザでコンタクトURLを開く"},
                                 std::pair{kContactOpen, L"コンタクトURLを開く"},
                                 std::pair{kContactCopy, L"コンタクトURLをコピー"}}) {
    MenuItemSpec item{static_cast<int>(id), text};
    // Without a contact address the items are greyed rather than left out.
    item.enabled = hasContact;
    contacts.push_back(item);
  }

  // The size is settled first because the entries are filled in by index; table[4] exists only
  // outside the board browser, and the condition below is the same.
  std::vector<MenuItemSpec> table(boardBrowser_ ? 4 : 5);
  table[0].text = L"掲示板";
  table[0].children = std::move(boards);
  table[1].text = L"スレッド";
  table[1].children = std::move(threads);
  table[2].text = L"履歴";
  table[2].children = std::move(history);
  table[3].text = L"設定";
  table[3].children = std::move(settings);
  if (!boardBrowser_) {
    table[4].text = L"コンタクトURL(変更前)";
    table[4].children = std::move(contacts);
  }

  // Emptied before the menu is replaced, since the bar shows the old menu's actions.
  menuBar_->clear();
  // A menu command may be what rebuilds the menu: the old one goes once its signal is done.
  if (menu_) menu_->deleteLater();
  menu_ = qvl::ui::BuildMenu(table, &dispatcher_, this);
  // The bar does not take ownership of actions added to it, so menu_ has to stay alive until the
  // next rebuild.
  for (QAction* action : menu_->actions()) menuBar_->addAction(action);
}
