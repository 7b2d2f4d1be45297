#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QFont>
#include <QTimer>
#include <QWidget>

#include "player/settings/HintConfig.h"
#include "player/settings/PlayerConfig.h"
#include "player/settings/SeekConfig.h"
#include "utl/DateTimeText.h"
#include "player/window/HintDlg.h"
#include "player/window/PlayerAccess.h"

// The position bar under the video: shows how far playback has come and seeks on a click or drag.
class CSeekDlg : public QWidget {
public:
  // settings: the live settings, read at every paint and click.
  CSeekDlg(const sl::PlayerConfig& settings, PlayerAccess player, QWidget* parent = nullptr);
  ~CSeekDlg() override;

  void SetConfig(const sl::SeekConfig& seek, const sl::HintConfig& hint);

  // Playback position under a point of the rectangle (100 ns units).
  std::int64_t PositionAtPoint(const QRect& rect, const QPoint& point) const;
  std::int64_t PositionAtCursor() const;

  // Paints the bar as the screen shows it.
  void Paint(QPainter& painter);

  int BarHeight() const { return barHeight_; }
  bool shown = false;
  utl::DateTime startTime{boost::posix_time::not_a_date_time};
  std::wstring fileName;

  // A middle click passed on to the sub-pane (point in the parent's coordinates), or the bar's
  // own middle-click action code for the main window.
  std::function<void(const QPoint&)> onMiddleTransfer;
  std::function<void(int action)> onMouseAction;

  CHintDlg& Hint() { return *hint_; }
  bool Dragging() const { return dragging_; }
  const sl::SeekConfig& Look() const { return look_; }

  void OnTimer();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void OnLButtonDown();
  void OnMButtonDown(const QPoint& point);
  void UpdateHint(const QPoint& point);

  const sl::PlayerConfig& settings_;
  PlayerAccess player_;
  QFont font_;
  int barHeight_ = 16;
  sl::SeekConfig look_;
  CHintDlg* hint_;  // a top-level popup, deleted with the bar
  bool dragging_ = false;
  int dragX_ = 0;
  QTimer timer_;
};
