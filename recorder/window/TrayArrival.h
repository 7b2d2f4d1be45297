#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

class QDBusServiceWatcher;

// Tells when a tray may have come to the desktop: an XEmbed tray taking its manager selection
// (its MANAGER message for _NET_SYSTEM_TRAY_S<n> on the root window), or a StatusNotifier
// watcher registering on the session bus. A panel started after the program is common at login.
class TrayArrival : public QAbstractNativeEventFilter {
public:
  explicit TrayArrival(std::function<void()> arrived);
  ~TrayArrival() override;
  TrayArrival(const TrayArrival&) = delete;
  TrayArrival& operator=(const TrayArrival&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
  std::function<void()> arrived_;
  std::uint32_t manager_ = 0;  // the MANAGER atom
  std::unique_ptr<QDBusServiceWatcher> watcher_;
};
