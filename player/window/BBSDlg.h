#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QFont>
#include <QTimer>
#include <QWidget>

#include "common/controls/IMEEdit.h"
#include "player/engine/PeerCastManager.h"
#include "player/settings/BBSConfig.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/ResConfig.h"
#include "player/window/BBSBarPainter.h"
#include "player/window/ResDlg.h"
#include "platform/ui/WindowTarget.h"

class QPushButton;

// The board bar: a strip under the video that follows the channel's contact thread (last post
// text, thread title, status, reload countdown), with an optional post box. Resting the pointer
// on the strip shows the newest posts in the post overlay, which the bar owns.
class CBBSDlg : public QWidget {
public:
  // Commands the operator's and the PeerCast manager's callbacks post to the bar.
  static constexpr int kChannelInfoUpdated = 33011;
  static constexpr int kPostSucceeded = 33034;
  static constexpr int kPostFailed = 33036;
  static constexpr int kUpdateAll = 33056;
  static constexpr int kUpdateTitle = 33057;
  static constexpr int kUpdateStatus = 33058;
  static constexpr int kUpdatePost = 33059;
  static constexpr int kStatusLater = 33157;
  static constexpr int kPostLater = 33158;
  static constexpr int kUpdateCounter = 33162;
  static constexpr int kBrowserProgress = 33189;
  // Commands the bar sends for the main window.
  static constexpr int kAutoReload = 33130;    // "自動更新"
  static constexpr int kThreadSelect = 32995;  // "スレッド選択..."
  static constexpr int kBoardMenu = 33040;     // "BBSメニュー"
  static constexpr int kStatusClearMs = 3000;

  // What the bar asks of the main window.
  struct Host {
    std::function<void(int command)> command;
    std::function<void(int difference)> resizeBy;  // the post box grew or shrank
    std::function<void()> relayout;
    // The built-in browser's progress text; false when it has none (or is not there).
    std::function<bool(std::wstring& text)> browserProgress;
    std::function<void(const QPoint&)> middleTransfer;  // to the sub-pane, in its coordinates
    std::function<void(int action)> mouseAction;
  };

  CBBSDlg(gl::GlobalValues& global, network::PeerCastManager& peercast, Host host, QWidget* parent = nullptr);
  ~CBBSDlg() override;

  void ApplyConfig(const sl::BBSConfig& look, const sl::ResConfig& overlayLook);
  void ShowBar(bool show, bool withPostBox);
  void FocusPostEdit();
  void EnablePostBox(bool enable);
  bool ResumePostBox(bool enable);
  int CalcPostBoxHeight() const;
  void UpdatePostBoxHeight();
  void LayoutControls();

  int StripHeight() const { return stripHeight_; }
  int PostBoxHeight() const { return postBoxHeight_; }
  // The height the host gives the bar while it is shown.
  int BarHeight() const { return stripHeight_ + postBoxHeight_; }
  bool BarShown() const { return barShown_; }
  bool Posting() const { return posting_; }
  const sl::BBSConfig& Look() const { return look_; }
  CResDlg& Overlay() { return *overlay_; }
  CIMEEdit& PostBox() { return *postBox_; }
  QPushButton& SendButton() { return *send_; }
  const BBSBarPainter::Placed& Placed() const { return placed_; }
  bool PopupTimerActive() const { return popupTimer_.isActive(); }
  // Where the embedded thread view posts its progress.
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }

  // The strip's texts as the next paint shows them.
  BBSBarPainter::Texts CurrentTexts() const;
  void Paint(QPainter& painter);

  // Pointer handling, also for the overlay's events (points in the bar's coordinates).
  void OnMouseMove(const QPoint& point);
  void OnMouseLeave();
  void OnLButtonDown(const QPoint& point);
  void OnLButtonUp(const QPoint& point);
  void OnRButtonDown(const QPoint& point);
  void OnRButtonUp(const QPoint& point);
  void OnMButtonDown(const QPoint& point);

  void OnCommand(int command);
  void OnPost();
  void OnPostSucceeded();
  void OnPostFailed();
  void OnChannelInfoUpdated();
  void OnBrowserProgress();
  void OnPopupTimer();
  void OnStatusTimer();
  void OnPostTimer();
  void HidePopup();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QRect Strip() const;
  QRect TextArea() const;
  QRect CounterArea() const;
  void StartPopupTimer();
  void Send(int command) const;
  std::wstring Mail() const;
  void KeepPostFocus();

  gl::GlobalValues& global_;
  network::PeerCastManager& peercast_;
  Host host_;
  QFont font_;
  QFont bold_;
  QFont postFont_;
  int stripHeight_ = 0;
  int postBoxHeight_ = 0;
  sl::BBSConfig look_;
  std::unique_ptr<CResDlg> overlay_;
  bool counterPressed_ = false;
  bool barShown_ = false;
  int counterWidth_ = 0;
  bool posting_ = false;
  CIMEEdit* postBox_ = nullptr;
  QPushButton* send_ = nullptr;
  QTimer popupTimer_;
  QTimer statusTimer_;
  // The load's status the timer clears; a later one (a new load's 通信中) stays.
  std::wstring statusToClear_;
  QTimer postTimer_;
  // The embedded view's rendering progress, shown in the status's place while there is one: the
  // engine's status (通信中 of a load still waiting) stays what it is.
  std::wstring progress_;
  BBSBarPainter::Placed placed_;
  qvl::ui::WindowTarget target_{this};
};
