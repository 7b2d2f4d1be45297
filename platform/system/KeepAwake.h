#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace qvl::system {

// Keeps the display and the session from going idle while something plays. The desktop's
// screen saver is inhibited over D-Bus (org.freedesktop.ScreenSaver) until Release; every Poke
// also resets the X server's own screen-saver and power-saving timer, which covers sessions
// without that service. Failures are quiet: nothing here may stop playback.
class KeepAwake {
public:
  // The session bus and $DISPLAY.
  KeepAwake(QString application, QString reason);
  KeepAwake(QString application, QString reason, const QDBusConnection& bus, std::string display);
  ~KeepAwake();
  KeepAwake(const KeepAwake&) = delete;
  KeepAwake& operator=(const KeepAwake&) = delete;

  // Once more: inhibits when no inhibition is held, resets the X idle timer. True when either worked.
  bool Poke();
  // Ends the inhibition (nothing when none is held).
  void Release();
  bool Inhibited() const { return inhibited_; }
  std::uint32_t Cookie() const { return cookie_; }

  static constexpr int kCallTimeoutMs = 2000;

private:
  bool Inhibit();
  bool ResetXScreenSaver();

  QString application_;
  QString reason_;
  QDBusConnection bus_;
  std::string display_;
  xcb_connection_t* x_ = nullptr;
  bool inhibited_ = false;
  std::uint32_t cookie_ = 0;
  QString path_;  // the object path that answered the inhibition
};

}  // namespace qvl::system
