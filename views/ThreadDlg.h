#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "board/engine/BBSOperator.h"
#include "views/ThreadListModel.h"
#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowTarget.h"
#include "common/boardconfig/BoardConfig.h"
#include "common/boardconfig/ThreadDialogConfig.h"
#include "common/controls/CustomEdit.h"

class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTableView;

// "スレッド選択": the threads of the current board with their favourites and histories. The
// operator's thread-list callback only posts a command here; the list is read on this thread.
class CThreadDlg : public QDialog {
public:
  // Command ids of the dialog menu and of the callbacks.
  enum : int {
    kListUpdateStarted = 33088,
    kListUpdated = 33014,
    kAddBoard = 33075,
    kEditBoards = 33077,
    kAddThread = 33288,
    kEditThreads = 33289,
    kClearBoardHistory = 33235,
    kClearThreadHistory = 33296,
    kShowStopped = 33082,
    kStretch = 33084,
    kDateTime = 33086,
    kCloseOnChoice = 33232,
    kContactLoad = 33093,
    kContactBoardBrowser = 33094,
    kContactOpen = 33095,
    kContactCopy = 33096,
    kBoardFavorites = 51000,
    kThreadFavorites = 51100,
    kBoardHistory = 51200,
    kThreadHistory = 51300,
    kMenuEntries = 100,
  };

  // The ids that differ in the board browser's build.
  struct CommandIds {
    int listUpdateStarted, listUpdated;
    int addBoard, editBoards, addThread, editThreads;
    int clearBoardHistory, clearThreadHistory;
    int showStopped, stretch, dateTime, closeOnChoice;
  };
  static constexpr CommandIds kPlayerIds{kListUpdateStarted, kListUpdated, kAddBoard, kEditBoards, kAddThread,
                                         kEditThreads, kClearBoardHistory, kClearThreadHistory, kShowStopped,
                                         kStretch, kDateTime, kCloseOnChoice};
  static constexpr CommandIds kBrowserIds{32803, 32805, 32807, 32809, 32959, 32960,
                                          32920, 32962, 32813, 32815, 32817, 32915};

  // The player's window installs the operator's thread-list callback itself; the board
  // browser's (boardBrowser) gets the callback through its registry of list windows, posted
  // to Handle(), and has no contact-address menu.
  explicit CThreadDlg(bbs::BBSOperator& op, QWidget* owner = nullptr, bool boardBrowser = false);
  const CommandIds& Ids() const { return ids_; }
  ~CThreadDlg() override;

  sl::ThreadDialogConfig config;

  // Set by the owner.
  std::function<sl::BoardConfig()> boardSettings;  // the live board settings and the move switches
  std::function<int()> sourceKind;                        // 2 while a PeerCast channel plays
  std::function<bool(std::wstring&)> getContactUrl;       // the played channel's contact address
  std::wstring commandLineContact;                        // the fallback
  std::function<void(const std::wstring&)> launchBoardBrowser;  // the board-browser program with the address
  std::function<void(const std::wstring&)> openUrl;             // the web browser the settings choose
  // Runs the favourites editor on the list; true after OK. Tests answer it themselves.
  std::function<bool(std::vector<bbs::Link>&)> editFavorites;

  void ApplyFont(const std::wstring& face, int point);
  void RebuildMenu();
  void OnListUpdateStarted();
  void OnListUpdated();
  void Refilter();
  void UpdateStatusText();
  void SortByColumn(int column);
  void OnRowClicked(int row);
  void OpenAddress();
  bool OnCommand(int id);

  CCustomEdit& AddressEdit() { return *address_; }
  QPushButton& UpdateButton() { return *update_; }
  QTableView& ListView() { return *list_; }
  QStatusBar& StatusBar() { return *status_; }
  const QMenu& Menu() const { return *menu_; }
  const std::vector<bbs::ThreadInfo>& AllThreads() const { return threads_; }
  const std::vector<bbs::ThreadInfo>& VisibleRows() const { return model_.rows; }
  CThreadListModel& Model() { return model_; }
  int RowHeight() const { return rowHeight_; }
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnInitDialog();
  void OnDestroy();
  void RecalcLayout();
  void FitStretchColumn();
  void AppendLinkItems(std::vector<qvl::ui::MenuItemSpec>& menu, const std::vector<bbs::Link>& links, int firstId) const;
  void OpenLink(int id);
  void OpenWith(const std::wstring& url, bool movableFlag);
  bool ContactAddress(std::wstring& out) const;
  void AddFavorite(bool thread);
  void EditFavorites(std::vector<bbs::Link>& links);
  void ClearHistory(bool thread);
  void SetChecked(int id, bool checked);
  sl::BoardConfig Settings() const;

  bbs::BBSOperator& op_;
  const bool boardBrowser_;
  const CommandIds& ids_;
  std::vector<bbs::ThreadInfo> threads_;
  CThreadListModel model_;
  int sortColumn_ = 0;
  bool ascending_ = true;
  int rowHeight_ = 21;
  bool initialised_ = false;
  qvl::ui::CommandDispatcher dispatcher_;
  QMenuBar* menuBar_ = nullptr;
  QMenu* menu_ = nullptr;
  CCustomEdit* address_ = nullptr;
  QPushButton* update_ = nullptr;
  QTableView* list_ = nullptr;
  QStatusBar* status_ = nullptr;
  qvl::ui::WindowTarget target_{this};
};
