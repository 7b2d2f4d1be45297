/*
 * Stacks the placed bars downwards from the top at full width, fills the background black and
 * turns mouse input into calls on the Host. The seek bar is created here; other bars come in
 * through SetBar, which lays out again. Height and visibility are asked through callbacks, so a
 * change in either takes effect at the next Layout. The Host callbacks are optional and tested
 * before they are called.
 */
#include "player/window/SubpaneDlg.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kCommandMaximize = 32844;
constexpr int kCommandZoom100 = 32940;
constexpr int kCommandFullScreen = 32842;

}  // namespace

CSubpaneDlg::CSubpaneDlg(const sl::PlayerConfig& settings, PlayerAccess player, Host host, QWidget* parent)
    : QWidget(parent), settings_(settings), host_(std::move(host)), seek_(new CSeekDlg(settings, std::move(player), this)) {
  // paintEvent fills the whole rectangle, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  seek_->onMiddleTransfer = [this](const QPoint& point) { OnMButtonDown(point); };
  seek_->onMouseAction = [this](int action) {
    if (host_.doMouseAction) host_.doMouseAction(action);
  };
  SetBar(kSeekBar, seek_, [this] { return seek_->BarHeight(); }, [this] { return seek_->shown; });
}

void CSubpaneDlg::SetBar(Bar which, QWidget* bar, std::function<int()> height, std::function<bool()> shown) {
  if (bar && bar->parentWidget() != this) bar->setParent(this);
  bars_[which] = {bar, std::move(height), std::move(shown)};
  Layout();
}

void CSubpaneDlg::Layout() {
  int y = 0;
  for (auto& slot : bars_) {
    if (!slot.bar) continue;
    if (!slot.Placed()) {
      slot.bar->hide();
      continue;
    }
    const int height = slot.height ? slot.height() : 0;
    slot.bar->setGeometry(0, y, width(), height);
    slot.bar->lower();
    slot.bar->show();
    y += height;
  }
}

// Counts the same slots Layout places, so the total is where its stack ends: heights 20 and 18
// with a hidden bar between them give 38.
int CSubpaneDlg::GetBarsHeight() const {
  int total = 0;
  for (const auto& slot : bars_) {
    if (slot.Placed() && slot.height) total += slot.height();
  }
  return total;
}

// Codes 2 to 4 share the 100% zoom; a code without a case, 0 included, falls to full screen.
int CSubpaneDlg::DoubleClickCommand(int action) {
  switch (action) {
    case -1:
      return 0;
    case 1:
      return kCommandMaximize;
    case 2:
    case 3:
    case 4:
      return kCommandZoom100;
    default:
      return kCommandFullScreen;
  }
}

QPoint CSubpaneDlg::ToMain(const QPoint& point) const { return parentWidget() ? mapToParent(point) : point; }

// Without a streamPlaying callback the offline actions apply.
const sl::OperationConfig::ScreenMouse& CSubpaneDlg::ScreenMouse() const {
  const bool stream = host_.streamPlaying && host_.streamPlaying();
  return stream ? settings_.operation.online : settings_.operation.offline;
}

// The point does not matter: the action depends only on whether a stream is playing.
void CSubpaneDlg::OnMButtonDown(const QPoint&) {
  if (host_.doMouseAction) host_.doMouseAction(ScreenMouse().mclick);
}

void CSubpaneDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
}

void CSubpaneDlg::resizeEvent(QResizeEvent*) { Layout(); }

void CSubpaneDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (host_.lButtonDown) host_.lButtonDown(ToMain(point));
  } else if (event->button() == Qt::MiddleButton) {
    OnMButtonDown(point);
  } else {
    event->ignore();
  }
}

void CSubpaneDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double-click event in place of the second press, so this lets two quick middle
  // clicks run the action twice.
  if (event->button() == Qt::MiddleButton) {
    OnMButtonDown(event->position().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (host_.gestureActive && host_.gestureActive()) return;
  const int command = DoubleClickCommand(ScreenMouse().ldblclick);
  if (command != 0 && host_.command) host_.command(command);
}

void CSubpaneDlg::mouseMoveEvent(QMouseEvent* event) {
  if (host_.floating && host_.floating()) return;
  if (host_.mouseMove) host_.mouseMove(ToMain(event->position().toPoint()));
}
