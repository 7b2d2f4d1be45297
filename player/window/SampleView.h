#pragma once

#include <QBrush>
#include <QFont>
#include <QWidget>

#include "platform/types/WinTypes.h"

// The base of the look previews on the display pages: a patterned background and the sample
// fonts, over which each preview draws itself.
class CSampleView : public QWidget {
public:
  explicit CSampleView(QWidget* parent = nullptr);

  virtual int GetTextHeight() const { return textHeight_; }
  virtual void SetSampleFont(const qvl::LOGFONTW& font);
  virtual void GetSampleFont(qvl::LOGFONTW& font) const { font = logFont_; }
  // Draws the preview over the painted background of the client rectangle.
  virtual void DrawSample(QPainter& painter, const QRect& client) = 0;

  // The preview as the screen would show it.
  QImage Render();

protected:
  void paintEvent(QPaintEvent* event) override;

  QFont normal_;
  QFont underline_;
  QFont bold_;
  QFont boldUnderline_;

private:
  void PaintAll(QPainter& painter);
  void MakeFonts(const qvl::LOGFONTW& font);

  QBrush pattern_;
  qvl::LOGFONTW logFont_;
  int textHeight_ = 0;
};
