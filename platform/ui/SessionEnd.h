#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace qvl::ui {

// Logout (the session manager's request to save), SIGTERM and SIGHUP end a program as its own
// close does, so what it keeps is saved: `close` runs on the user-interface thread, from the
// event loop, never inside a signal handler. One at a time; made after the application object.
class SessionEnd : public QObject {
public:
  explicit SessionEnd(std::function<void()> close);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

private:
  std::function<void()> close_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qvl::ui
