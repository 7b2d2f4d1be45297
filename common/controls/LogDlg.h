#pragma once

#include <QDialog>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "utl/Log.h"
#include "utl/TemplateList.h"

class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class CCustomListCtrl;
class CLayoutCtrl;

namespace utl {
class SyncLog;
}

// The log window: every 100 ms takes the pending entries of the program-wide log whose type is
// switched on, keeps the newest 1000, shows the selected entry's detail below and the splitter's
// buffer figures in the status bar. Closing it only hides it: the entries stay for the next open.
class CLogDlg : public QDialog {
public:
  static constexpr int IDD = 168;
  static constexpr int IDC_LIST = 1003;
  static constexpr int IDC_DETAIL = 1004;
  static constexpr int ID_TYPE_GRAPH = 33143;
  static constexpr int ID_TYPE_FILTER = 33142;
  static constexpr int ID_TYPE_BBS = 33137;
  static constexpr int ID_TYPE_PEERCAST = 33139;
  static constexpr int ID_TYPE_NONE = 33141;
  static constexpr int ID_EDIT_COPY_ALL = 33102;
  static constexpr int ID_EDIT_COPY = 33100;
  static constexpr int ID_EDIT_CLEAR = 33105;
  static constexpr unsigned kKeep = 1000;
  static constexpr int kTimerPeriod = 100;
  static constexpr int kDetailHeight = 100;

  // What the window keeps of its look between runs: the list's column widths, the height of
  // the detail pane under the list (the split) and whether that pane is shown. A click on the
  // status bar shows or hides the pane.
  struct Layout {
    std::array<int, 3> columns{80, 60, 100};
    int split = kDetailHeight;
    bool detailShown = true;
    friend bool operator==(const Layout&, const Layout&) = default;
  };

  using Switches = std::array<bool, 5>;  // one per kind of the profile, in its order

  // What a program logs: its entry types with their menu texts, list names and command ids,
  // and the ids of the edit commands. The player's is the default.
  struct Kind {
    int type;
    const wchar_t* menuText;
    const wchar_t* name;
    int id;
  };
  struct Profile {
    std::vector<Kind> kinds;  // at most five
    int copyAll;
    int copy;
    int clear;
  };
  static const Profile& PlayerProfile();

  // The window's entries as the list control shows them: time, type name, text.
  class List : public utl::TemplateList<std::deque<utl::Log>> {
  public:
    explicit List(std::deque<utl::Log>* items, const Profile* profile = &PlayerProfile())
        : TemplateList(items), profile_(profile) {}
    std::wstring GetItemText(const utl::Log& entry, int column) const override;

  private:
    const Profile* profile_;
  };

  // switches: the live `dialog.log` flags, changed in place by the type commands; null keeps
  // the window's own (all on).
  CLogDlg(utl::SyncLog& log, Switches* switches, QWidget* owner = nullptr, const Profile& profile = PlayerProfile());
  ~CLogDlg() override;

  // Shows the window, starting it as OnInitDialog does when it is not open.
  void Open();
  bool IsOpen() const { return isVisible(); }
  void OnInitDialog();
  // One tick of the 100 ms timer.
  void OnTimer();
  void OnOK();
  void OnCancel();
  bool OnCommand(int id);

  // One entry as copied: "hh:mm:ss.mmm : text", then a line "hh:mm:ss.mmm : >\t..." per
  // line of its detail, joined by CR LF.
  static std::wstring CopyText(const utl::Log& entry);
  static std::wstring TimeText(const utl::SystemTime& time);

  const std::deque<utl::Log>& Entries() const { return entries_; }
  CCustomListCtrl& ListCtrl() const { return *list_; }
  QPlainTextEdit& DetailBox() const { return *detail_; }
  QMenu& Menu() const { return *menu_; }
  QString StatusText() const;
  QTimer& Timer() { return timer_; }
  bool Accepts(int type) const;
  // The switch of the profile's kind at index, with its check mark.
  void SetSwitch(int index, bool on);
  bool Switch(int index) const { return (*switches_)[static_cast<size_t>(index)]; }
  void SetLayout(const Layout& layout);
  Layout GetLayout() const;
  // The status bar's click.
  void ToggleDetail();
  CLayoutCtrl& Panes() const { return *panes_; }
  QStatusBar& StatusBar() const { return *status_; }

  // Told when a type command flips a switch (index in the profile, new state).
  std::function<void(int index, bool on)> switchChanged;

  // Shows the list's menu ("編集"); tests look at it here instead of opening it.
  std::function<void(QMenu& menu, const QPoint& globalPos)> showMenu;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;
  void accept() override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void LayoutControls();
  void ShowDetail();
  void ToggleType(int type, int id);
  void CopyAll();
  void CopySelected();
  void Clear();
  void UpdateChecks();
  // The row count becomes the number of entries.
  void RefreshList();

  utl::SyncLog& log_;
  const Profile& profile_;
  Switches ownSwitches_{true, true, true, true, true};
  Switches* switches_;
  std::deque<utl::Log> entries_;
  List listAdapter_{&entries_, &profile_};
  qvl::ui::CommandDispatcher commands_;
  QMenuBar* menuBar_ = nullptr;
  QMenu* menu_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* statusPane_ = nullptr;
  CLayoutCtrl* panes_ = nullptr;  // the list above, the detail below
  CCustomListCtrl* list_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  QTimer timer_;
};
