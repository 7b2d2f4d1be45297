#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>
#include <string>

#include "player/settings/HintConfig.h"

// The small popup above the seek bar that shows the time under the cursor.
class CHintDlg : public QWidget {
public:
  explicit CHintDlg(QWidget* parent = nullptr);

  virtual void Show(bool show);
  virtual void SetTextFormat(int format) { format_ = format; }
  virtual void SetText(const std::wstring& text);
  // Bottom centre at (x, y) in screen coordinates, kept on the nearest monitor horizontally.
  virtual void MoveAbove(int x, int y);

  void SetConfig(const sl::HintConfig& look);

  const std::wstring& Text() const { return text_; }
  int BoxWidth() const { return width_; }
  int BoxHeight() const { return height_; }
  const QImage& Content() const { return content_; }
  const sl::HintConfig& Look() const { return look_; }

  // The left-top corner for a box of width × height above (x, y) on the monitor.
  static QPoint PlaceAbove(const QRect& monitor, int x, int y, int width, int height);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void ApplyOpacity();

  std::wstring text_;
  int format_ = 1;
  QFont font_;
  int width_ = 0;
  int height_ = 0;
  sl::HintConfig look_;
  QImage content_;
};
