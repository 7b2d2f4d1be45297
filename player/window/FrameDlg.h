#pragma once

#include <QWidget>

#include <functional>

#include "platform/types/WinTypes.h"

class CMainDlg;

// The video frame: the first pane of the main window's layout control. The engine draws the
// video into it; it paints black around the video rectangle and hands its mouse input and the
// player events on to the main window.
class CFrameDlg : public QWidget {
public:
  explicit CFrameDlg(QWidget* parent = nullptr);

  // Set by the main window right after it made the frame; input before that is dropped.
  void SetMainDlg(CMainDlg* main) { main_ = main; }
  // The client rectangle reduced to the current aspect, handed to the engine.
  void UpdateVideoRect();
  // The video rectangle in the frame's coordinates (the whole frame for a free aspect).
  qvl::RECT VideoRect() const;

  // The current aspect ratio ({0, 0} free) and where the video rectangle goes.
  std::function<std::pair<int, int>()> aspect;
  std::function<void(const qvl::RECT&)> setVideoPosition;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QPoint ToMain(const QPoint& point) const;

  CMainDlg* main_ = nullptr;
};
