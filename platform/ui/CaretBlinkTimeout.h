#pragma once

#include <QObject>
#include <QTimer>

class QEvent;

namespace qvl::ui {

// The text caret stops blinking after a quiet spell and blinks again at the next key, click or
// change of focus, as the desktops' own carets do (GTK's, after 10 s). Each blink repaints the
// window, and a window holding a web view is composed whole through GL at every repaint: where GL
// is drawn in software, a caret left blinking in the address bar costs several percent of a core.
class CaretBlinkTimeout : public QObject {
public:
  static constexpr int kQuietMs = 10'000;

  // On the application, which owns it.
  static CaretBlinkTimeout* Install(int quietMs = kQuietMs);
  ~CaretBlinkTimeout() override;

  bool Resting() const { return resting_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit CaretBlinkTimeout(int quietMs);
  void Wake();

  const int flashTime_;  // the platform's
  bool resting_ = false;
  QTimer quiet_;
};

}  // namespace qvl::ui
