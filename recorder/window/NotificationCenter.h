#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class TrayArrival;

namespace qvl::system {
class SoundPlayer;
}

// Balloon icon kinds (the values the settings and callers use).
constexpr int NIIF_NONE = 0x0;
constexpr int NIIF_INFO = 0x1;
constexpr int NIIF_WARNING = 0x2;
constexpr int NIIF_ERROR = 0x3;
constexpr int NIIF_NOSOUND = 0x10;

// The tray icon with its notification queue and the in-memory notification log. Every
// operation may be called from any thread; what touches the tray runs on the GUI thread.
class CNotificationCenter {
public:
  struct CItem {
    std::wstring title;
    std::wstring text;
    int infoFlags = 0;
    int timeout = 0;
    std::wstring soundPath;
  };

  static constexpr std::size_t kLogLimit = 30720;
  static constexpr std::size_t kTipLimit = 127;
  static constexpr std::size_t kTitleLimit = 63;
  static constexpr std::size_t kTextLimit = 255;

  CNotificationCenter();
  ~CNotificationCenter();
  CNotificationCenter(const CNotificationCenter&) = delete;
  CNotificationCenter& operator=(const CNotificationCenter&) = delete;

  // Adds the tray icon when the desktop has a tray; false without one (the program runs on, and
  // the icon is added when a tray comes).
  bool AddIcon(QObject* window, const QIcon& icon, const std::wstring& tip);
  bool DeleteIcon();
  bool HasIcon() const;
  // The tray icon's context menu (owned by the caller).
  void SetContextMenu(QMenu* menu);
  bool ShowBalloon(const std::wstring& title, const std::wstring& text, int infoFlags, int timeout);
  bool ClearBalloon();
  void Add(const std::wstring& title, const std::wstring& text, int infoFlags, int timeout,
           const std::wstring& soundPath);
  std::size_t GetCount() const;
  bool PopNotification();
  void AddLogSeparator();
  std::wstring GetLogText() const;
  // One pacing pass (the monitor's, every 500 ms): shows the next queued notification once the
  // one on screen has had its display time, and takes the last balloon away after its time.
  // now is a millisecond tick; the elapsed time is their unsigned difference.
  void Pace(std::uint32_t now, std::uint32_t displayTime);
  // notify.balloon timeout when notify.balloon enable is on, else 10000 ms.
  static std::uint32_t DisplayTime(bool balloonEnable, int balloonTimeout);

  // The tray icon's activation (click, balloon click); set before AddIcon.
  std::function<void(int reason)> onActivated;
  // Where balloons go instead of the tray: tests and desktops without one. Title, text,
  // flags, time-out as they would be shown.
  std::function<void(const std::wstring&, const std::wstring&, int, int)> balloonSink;
  // Local time of the log stamps; tests fix it.
  std::function<std::tm()> localTime;

  // Tick at which the balloon on screen was shown, 0 when none (the monitor thread and the
  // window's thread both set it).
  std::atomic<std::uint32_t> lastBalloonTick{0};

  // The balloon title as it is shown: "<title> - Quorvel", or "Quorvel".
  static std::wstring BalloonTitle(const std::wstring& title);
  static std::wstring LogMessage(const std::wstring& title, const std::wstring& text);

private:
  struct PendingIcon {
    QPointer<QObject> window;
    QIcon icon;
    std::wstring tip;
  };
  void PlaySound(const std::wstring& path);
  void OnTrayArrived();

  mutable std::recursive_mutex lock_;
  QSystemTrayIcon* tray_ = nullptr;  // lives on the GUI thread
  QMenu* contextMenu_ = nullptr;
  bool iconAdded_ = false;
  std::optional<PendingIcon> pending_;  // asked for while the desktop had no tray
  std::unique_ptr<TrayArrival> arrival_;
  std::deque<CItem> queue_;
  std::wstring block_;
  std::deque<std::wstring> history_;
  std::unique_ptr<qvl::system::SoundPlayer> sound_;
  std::unique_ptr<QObject> guard_;  // context of the calls queued to the GUI thread
};
