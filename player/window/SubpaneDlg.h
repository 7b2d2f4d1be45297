#pragma once

#include <array>
#include <functional>

#include <QWidget>

#include "player/settings/PlayerConfig.h"
#include "player/window/PlayerAccess.h"
#include "player/window/SeekDlg.h"

// The strip under the video: stacks the shown bars (board bar, seek bar, status bar) from the
// top, paints black behind them and passes the clicks they do not use to the main window.
class CSubpaneDlg : public QWidget {
public:
  enum Bar { kBoardBar = 0, kSeekBar = 1, kStatusBar = 2 };

  // What the sub-pane asks of the main window; points are in the main window's coordinates.
  struct Host {
    std::function<void(const QPoint&)> lButtonDown;
    std::function<void(const QPoint&)> mouseMove;
    std::function<void(int action)> doMouseAction;
    std::function<void(int command)> command;
    std::function<bool()> gestureActive;  // a right-button gesture is being drawn
    std::function<bool()> streamPlaying;  // a stream or channel, not a local file
    std::function<bool()> floating;       // the strip is a window of its own (full screen)
  };

  CSubpaneDlg(const sl::PlayerConfig& settings, PlayerAccess player, Host host, QWidget* parent = nullptr);

  // The board and status bars are made by their own code and handed in; the seek bar is ours.
  // height and shown are asked at every layout.
  void SetBar(Bar which, QWidget* bar, std::function<int()> height, std::function<bool()> shown);

  void Layout();
  int GetBarsHeight() const;
  CSeekDlg& SeekBar() { return *seek_; }

  // The command a left double click runs for a double-click action code; 0 for none.
  static int DoubleClickCommand(int action);

  // What the seek and status bars forward when their middle-click transfer is on.
  void OnMButtonDown(const QPoint& point);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  struct Slot {
    QWidget* bar = nullptr;
    std::function<int()> height;
    std::function<bool()> shown;
    bool Placed() const { return bar && shown && shown(); }
  };

  QPoint ToMain(const QPoint& point) const;
  const sl::OperationConfig::ScreenMouse& ScreenMouse() const;

  const sl::PlayerConfig& settings_;
  Host host_;
  CSeekDlg* seek_;
  std::array<Slot, 3> bars_;
};
