#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

namespace qvl::ui {

// Until a window is shown no one knows the frame its window manager will draw round it: a place
// judged with a guessed frame moves a window that lies on the screen. This waits for the frame:
// once the window shows framed, a window whose frame reaches off the work area of its screen is
// brought within it (KeptOnScreen with that frame); one that lies there stays, to the pixel.
// Judged once; the watch then goes.
class OnScreenOnceFramed : public QObject {
public:
  // place: how the window takes its new client rectangle (its setGeometry when empty).
  using Place = std::function<void(const QRect& client)>;
  static void Watch(QWidget& window, Place place = {});

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  OnScreenOnceFramed(QWidget& window, Place place);
  // True once judged.
  bool JudgeIfFramed();
  void JudgeOrLookAgain();

  static constexpr int kLookAgainMs = 50;

  QPointer<QWidget> window_;
  Place place_;
  bool watchingHandle_ = false;
  bool lookingAgain_ = false;
  int looksLeft_ = 100;  // five seconds of looking
};

}  // namespace qvl::ui
