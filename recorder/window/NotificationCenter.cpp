/*
 * Queues notifications, shows them one at a time as tray balloons and writes each into a text log.
 * Add puts an item in the queue and in the open log block at once; Pace later pops it, which plays
 * its sound and shows its balloon. AddLogSeparator closes the block, moves it to the history and
 * empties the queue. One recursive lock guards this state, because the public methods call each
 * other while holding it. Balloon and sound calls are posted to the GUI thread with guard_ as
 * their context.
 */
#include "recorder/window/NotificationCenter.h"

#include <QCoreApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QThread>

#include <cwchar>

#include "platform/file/PathText.h"
#include "platform/system/SoundPlayer.h"
#include "platform/ui/PlainText.h"
#include "recorder/window/TrayArrival.h"
#include "recorder/window/TrayMarkup.h"

namespace {

// Runs f on the GUI thread (at once when we are on it); dropped once context is gone.
template <class F>
void OnGuiThread(QObject* context, F f) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !context) return;
  // On the GUI thread f runs before this returns, with any lock the caller holds still held. From
  // other threads it runs later, so f must own copies of what it uses.
  if (QThread::currentThread() == app->thread()) {
    f();
  } else {
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
  }
}

std::wstring Cut(const std::wstring& text, std::size_t limit) { return text.substr(0, limit); }

QSystemTrayIcon::MessageIcon IconOf(int flags) {
  // The mask drops flags above the icon kind: NIIF_INFO with NIIF_NOSOUND is 0x11 and still gives
  // the information icon.
  switch (flags & 0xF) {
    case NIIF_INFO: return QSystemTrayIcon::Information;
    case NIIF_WARNING: return QSystemTrayIcon::Warning;
    case NIIF_ERROR: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
  }
}

}  // namespace

CNotificationCenter::CNotificationCenter() : guard_(std::make_unique<QObject>()) {
  localTime = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills our own buffer, where localtime would share one between threads.
    localtime_r(&now, &local);
    return local;
  };
}

CNotificationCenter::~CNotificationCenter() {
  // The order matters: the arrival callback uses this object, and queued balloon calls hold the
  // raw tray pointer, so both are ended before the tray is deleted.
  arrival_.reset();
  guard_.reset();  // queued tray and sound calls die with it
  delete tray_;
}

bool CNotificationCenter::AddIcon(QObject* window, const QIcon& icon, const std::wstring& tip) {
  std::lock_guard guard(lock_);
  if (!window || icon.isNull() || tip.empty()) return false;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // The panel may come later (a session's programs start side by side): the icon comes then.
    pending_ = PendingIcon{window, icon, tip};
    if (!arrival_) arrival_ = std::make_unique<TrayArrival>([this] { OnTrayArrived(); });
    return false;
  }
  pending_.reset();
  // DeleteIcon only hides the tray object, so a later add reuses it and the signals are not
  // connected twice.
  if (!tray_) {
    tray_ = new QSystemTrayIcon();
    QObject::connect(tray_, &QSystemTrayIcon::activated, tray_, [this](QSystemTrayIcon::ActivationReason reason) {
      if (onActivated) onActivated(static_cast<int>(reason));
    });
    QObject::connect(tray_, &QSystemTrayIcon::messageClicked, tray_, [this] {
      // Qt's activation reasons are not negative, so -1 tells a balloon click from an icon click.
      if (onActivated) onActivated(-1);
    });
  }
  // The menu may have been set before the tray object existed.
  if (contextMenu_) tray_->setContextMenu(contextMenu_);
  tray_->setIcon(icon);
  tray_->setToolTip(qvl::ui::ToQString(Cut(tip, kTipLimit)));
  tray_->show();
  iconAdded_ = true;
  return true;
}

void CNotificationCenter::OnTrayArrived() {
  std::lock_guard guard(lock_);
  if (!pending_ || iconAdded_ || !pending_->window) return;
  // A copy is needed because AddIcon resets pending_ while still using the arguments it was given.
  const PendingIcon icon = *pending_;
  AddIcon(icon.window, icon.icon, icon.tip);
}

bool CNotificationCenter::DeleteIcon() {
  std::lock_guard guard(lock_);
  // Without this, a tray that appears later would bring back an icon already removed.
  pending_.reset();
  AddLogSeparator();
  if (!iconAdded_) return false;
  iconAdded_ = false;
  if (tray_) tray_->hide();
  return true;
}

void CNotificationCenter::SetContextMenu(QMenu* menu) {
  std::lock_guard guard(lock_);
  contextMenu_ = menu;
  if (tray_) tray_->setContextMenu(menu);
}

bool CNotificationCenter::HasIcon() const {
  std::lock_guard guard(lock_);
  return iconAdded_;
}

std::wstring CNotificationCenter::BalloonTitle(const std::wstring& title) {
  return title.empty() ? L"Quorvel" : title + L" - Quorvel";
}

bool CNotificationCenter::ShowBalloon(const std::wstring& title, const std::wstring& text, int infoFlags,
                                      int timeout) {
  std::lock_guard guard(lock_);
  // The cut comes after the program name is added, so a title longer than 53 characters loses part
  // of that 10-character suffix.
  const std::wstring shownTitle = Cut(BalloonTitle(title), kTitleLimit);
  const std::wstring shownText = Cut(text, kTextLimit);
  if (balloonSink) {
    balloonSink(shownTitle, shownText, infoFlags, timeout);
    return true;
  }
  if (!iconAdded_ || !tray_) return false;
  QSystemTrayIcon* tray = tray_;
  // The balloon shows the channel texts as they are: escaped only where the body is read as markup.
  OnGuiThread(guard_.get(), [tray, t = qvl::ui::ToQString(shownTitle), shownText, infoFlags, timeout] {
    // Escaping follows the cut to kTextLimit, so the cut cannot split an escape sequence.
    const std::wstring body = SessionTrayBodyRendersMarkup() ? EscapeTrayBody(shownText) : shownText;
    tray->showMessage(t, qvl::ui::ToQString(body), IconOf(infoFlags), timeout);
  });
  // True means the balloon was handed over; from another thread it may not be on screen yet.
  return true;
}

bool CNotificationCenter::ClearBalloon() {
  std::lock_guard guard(lock_);
  if (balloonSink) {
    balloonSink(L"", L"", 0, 0);
    return true;
  }
  if (!tray_) return false;
  QSystemTrayIcon* tray = tray_;
  OnGuiThread(guard_.get(), [tray] { tray->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 1); });
  return true;
}

// Indents every line after the title by two spaces: title "A" with text "b\nc" gives "A", "  b"
// and "  c". Dropping each \r first keeps existing \r\n pairs from being doubled.
std::wstring CNotificationCenter::LogMessage(const std::wstring& title, const std::wstring& text) {
  const std::wstring raw = title + L"\r\n" + text;
  std::wstring out;
  out.reserve(raw.size());
  for (wchar_t c : raw) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      out += L"\r\n  ";
    } else {
      out += c;
    }
  }
  return out;
}

void CNotificationCenter::Add(const std::wstring& title, const std::wstring& text, int infoFlags, int timeout,
                              const std::wstring& soundPath) {
  std::lock_guard guard(lock_);
  queue_.push_back({title, text, infoFlags, timeout, soundPath});
  // Only the first notification of a block is stamped; later ones follow after an empty line.
  if (block_.empty()) {
    const std::tm t = localTime();
    wchar_t stamp[64];
    std::swprintf(stamp, 64, L"[%d/%02d/%02d %02d:%02d:%02d]\r\n\r\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    block_ = stamp;
  } else {
    block_ += L"\r\n\r\n";
  }
  block_ += LogMessage(title, text);
}

std::size_t CNotificationCenter::GetCount() const {
  std::lock_guard guard(lock_);
  return queue_.size();
}

void CNotificationCenter::PlaySound(const std::wstring& path) {
  OnGuiThread(guard_.get(), [this, file = qvl::file::ToPath(path)] {
    // The lock is taken inside the call because a queued call runs after the caller has released
    // its own.
    std::lock_guard guard(lock_);
    if (!sound_) sound_ = std::make_unique<qvl::system::SoundPlayer>();
    sound_->Play(file);  // a missing file or device only means no sound
  });
}

bool CNotificationCenter::PopNotification() {
  std::lock_guard guard(lock_);
  if (queue_.empty()) return false;
  // Copied and removed first, so the item is gone from the queue even when ShowBalloon returns
  // false.
  const CItem item = queue_.front();
  queue_.pop_front();
  if (!item.soundPath.empty()) PlaySound(item.soundPath);
  return ShowBalloon(item.title, item.text, item.infoFlags, item.timeout);
}

void CNotificationCenter::AddLogSeparator() {
  std::lock_guard guard(lock_);
  // Notifications still waiting are dropped here, though their text stays in the log.
  queue_.clear();
  if (!block_.empty()) {
    history_.push_back(block_ + L"\r\n" + std::wstring(40, L'='));
    block_.clear();
  }
  std::size_t size = 0;
  // The 2 is the line break GetLogText adds after each entry. With blocks of 20000 and 15000
  // characters the total is 35004, above kLogLimit, so the older one goes and 15002 remain.
  for (const auto& entry : history_) size += entry.size() + 2;
  while (!history_.empty() && size > kLogLimit) {
    size -= history_.front().size() + 2;
    history_.pop_front();
  }
}

std::wstring CNotificationCenter::GetLogText() const {
  std::lock_guard guard(lock_);
  std::wstring out;
  for (const auto& entry : history_) out += entry + L"\r\n";
  return out + block_;
}

std::uint32_t CNotificationCenter::DisplayTime(bool balloonEnable, int balloonTimeout) {
  return balloonEnable ? static_cast<std::uint32_t>(balloonTimeout) : 10000u;
}

void CNotificationCenter::Pace(std::uint32_t now, std::uint32_t displayTime) {
  // Unsigned subtraction survives the tick's wrap: from 4294967000 to 704 is 1000 ms.
  const bool due = now - lastBalloonTick >= displayTime;
  if (GetCount() > 0) {
    if (!due) return;
    PopNotification();
    // Set whatever PopNotification returned, so the queue drains at the same pace without an icon.
    lastBalloonTick = now;
  } else if (lastBalloonTick != 0 && due) {
    ClearBalloon();
    lastBalloonTick = 0;
  }
}
