#pragma once

#include <QWidget>

#include <functional>

// The caption-button box: minimise, maximise or restore, and close, 24 x 24 pixels each, shown
// over the top-right corner of the video while the window shows no caption.
class CBoxDlg : public QWidget {
public:
  enum Button { kNone = 0, kMinimize = 1, kMaximize = 2, kClose = 3 };
  static constexpr int kButton = 24;

  explicit CBoxDlg(QWidget* parent = nullptr);

  void ShowPopup(bool show);
  static int ButtonAt(int x, int width);

  // The system command of a button (minimise, maximise, close), and whether to draw "restore".
  std::function<void(int button)> onButton;
  std::function<void()> onMiddle;
  std::function<bool()> restoreLook;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  bool pressed_ = false;
  int hover_ = kNone;
};
