#pragma once

#include <QObject>

#include <functional>

class QEvent;

namespace qvl::ui {

// Lets a window see events of a child it does not own the class of (a click on the status bar,
// the wheel over a page's strip). The hook returns true to swallow the event. Owned by the
// watched object, so it goes with it.
class EventHook : public QObject {
public:
  using Hook = std::function<bool(QObject* watched, QEvent* event)>;
  static EventHook* Install(QObject* watched, Hook hook);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  EventHook(QObject* watched, Hook hook);
  Hook hook_;
};

}  // namespace qvl::ui
