#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>

class QWidget;

namespace qvl::ui {

// Until a window is shown no one knows the frame its window manager will draw round it: a place
// judged with a guessed frame moves a window that lies on the screen. This waits for the frame:
// once the window shows framed, a window whose frame reaches off the work area of its screen is
// brought within it (KeptOnScreen with that frame); one that lies there stays, to the pixel.
// The frame is judged whenever it becomes known (the manager's frame extents change, the window
// is configured or reparented into its frame), however late that is; a window moved is judged
// again until it is seen on the screen; then the watch goes.
class OnScreenOnceFramed : public QObject, public QAbstractNativeEventFilter {
public:
  // place: how the window takes its new client rectangle (its setGeometry when empty).
  using Place = std::function<void(const QRect& client)>;

  // The one rule for a place a window keeps (saved in its settings, or where it was last): the
  // client rectangle as it is where it lies on the screen, to the pixel; a place on a screen that
  // is gone or smaller, or partly off the screen, comes onto the screen it overlaps most, moved
  // (and shrunk) as little as that takes; judged again with the real frame once it is known.
  // Given before the window shows: its mapping then carries the place (one asked while the
  // manager is still mapping the window may be overtaken by the manager's own placing).
  static void Restore(QWidget& window, const QRect& client, Place place = {});
  // Only the judgement with the real frame, for a window placed already.
  static void Watch(QWidget& window, Place place = {});

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  OnScreenOnceFramed(QWidget& window, Place place);
  static Place GeometryOf(QWidget& window);
  // True once judged: the window lies on the screen, or is no longer to be moved.
  bool JudgeIfFramed();
  void Judge();
  void JudgeSoon();
  void End();
  std::uint32_t NativeWindow() const;

  QPointer<QWidget> window_;
  Place place_;
  bool watchingHandle_ = false;
  bool judgingSoon_ = false;
  std::uint32_t extentsAtom_ = 0;
  static constexpr int kMovesAsked = 3;
  int moves_ = 0;
  QRect askedFrom_;
};

}  // namespace qvl::ui
