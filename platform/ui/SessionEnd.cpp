/*
 * Turns a session manager's commit request, SIGTERM and SIGHUP into a call of close_ from the
 * event loop. A signal travels from OnSignal through a socket pair to the notifier, which reads
 * the byte before calling close_. The pair is shared by the whole file, so a second live object
 * would overwrite the first one's descriptors.
 */
#include "platform/ui/SessionEnd.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace qvl::ui {
namespace {

// Written by the handler, read by the event loop: a write is all a handler may safely do.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> close) : close_(std::move(close)) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, [this] { close_(); });
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char byte;
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    close_();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

SessionEnd::~SessionEnd() {
  // No notifier means the constructor stopped before installing handlers.
  if (!notifier_) return;
  // Default handling returns before the descriptors close, so OnSignal cannot write to a closed
  // one.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  notifier_.reset();
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace qvl::ui
