/*
 * Keeps a text rendered as an image in a tooltip-style window and follows the channel data's
 * updates. SetText measures and renders the box, MoveNear places the window by the resulting size,
 * and paintEvent only copies the image, so a new text has to be set before the move. The manager's
 * update callback arrives as posted commands: the start command puts in a placeholder text, and
 * the end command rebuilds the texts and starts a timer, which fetches the real text when it ends.
 */
#include "player/window/ChannelDlg.h"

#include <algorithm>
#include <chrono>

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/ui/AppMessageEvent.h"
#include "player/window/BarFont.h"
#include "player/window/HintBox.h"

CChannelDlg::CChannelDlg(network::PeerCastManager& manager, std::function<void()> updateTexts, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      manager_(manager),
      updateTexts_(std::move(updateTexts)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  font_ = utl::FontFromLogFont(look_.font);
  ApplyOpacity();
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  const qvl::ui::WindowHandle handle = target_.Handle();
  // The callback captures the handle instead of this and posts instead of calling, so the popup
  // changes only when its own event() takes the message.
  manager_.onUpdating.Set([handle](bool starting) { handle.PostCommand(starting ? kUpdateStarted : kUpdateEnded); });
}

CChannelDlg::~CChannelDlg() {
  target_.Clear();
  // The manager is held by reference and keeps its callback, so a do-nothing one replaces the one
  // that posts here.
  manager_.onUpdating.Set([](bool) {});
}

std::int64_t CChannelDlg::Now() const {
  if (tick) return tick();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void CChannelDlg::ApplyOpacity() {
  // With opaqueEnable the opacity is already in the image's pixels, so the window itself stays at
  // 1.0. Otherwise one value covers everything: an opaqueBack of 51 gives 0.2.
  setWindowOpacity(look_.opaqueEnable ? 1.0 : std::clamp(look_.opaqueBack, 0, 255) / 255.0);
}

void CChannelDlg::ApplyConfig(const sl::ChannelConfig& look) {
  look_ = look;
  font_ = utl::FontFromLogFont(look_.font);
  ApplyOpacity();
  // Font, margins and colours are baked into the image, so the unchanged text has to be rendered
  // again.
  SetText(text_);
  if (updateTexts_) updateTexts_();
  StartRefreshTimer();
}

void CChannelDlg::Refresh() {
  network::ChannelInfo info;
  SetText(manager_.info.Get(info) ? manager_.TooltipText() : L"チャンネル情報未取得");
}

void CChannelDlg::SetText(const std::wstring& text) {
  text_ = text;
  if (text.empty()) {
    // A zero width is what ShowPopup takes as nothing to show; the old image stays but is not
    // displayed through it.
    width_ = height_ = 0;
    return;
  }
  const QSize size = utl::MeasureBox(look_, font_, text_, format_);
  width_ = size.width();
  height_ = size.height();
  // A box that cannot be drawn keeps the previous image.
  if (QImage image = utl::RenderBox(look_, font_, text_, format_, size); !image.isNull()) content_ = std::move(image);
  update();
}

int CChannelDlg::LeftOnMonitor(const QRect& monitor, int x, int w) {
  if (x < monitor.left()) return monitor.left();
  // QRect::right() is the last pixel inside, hence the + 1. On a monitor from 0 to 1919, a box 300
  // wide at x = 1700 would end at 2000, so it moves to 1620.
  if (x + w > monitor.right() + 1) return monitor.right() + 1 - w;
  return x;
}

void CChannelDlg::MoveNear(int x, int y) {
  QRect area;
  if (monitor) {
    area = monitor();
  } else {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    area = screen ? screen->geometry() : QRect(x, y - height_, width_, height_);
  }
  // y is the bottom edge, so the box grows upwards. The size is kept at 1 or more because an empty
  // text leaves both at 0.
  setGeometry(LeftOnMonitor(area, x, width_), y - height_, std::max(width_, 1), std::max(height_, 1));
}

void CChannelDlg::ShowPopup(bool show) {
  if (show && width_ > 0) {
    QWidget::show();
    raise();
  } else {
    hide();
  }
}

void CChannelDlg::StartRefreshTimer() {
  // The placeholder text lasts at least kMinimumUpdateMs from the start command. Started at 1000
  // and ended at 1100, the wait is 150 ms; ended at 1400 it would be negative and becomes 0.
  const std::int64_t wait = updateStart_ + kMinimumUpdateMs - Now();
  timer_.start(static_cast<int>(std::max<std::int64_t>(wait, 0)));
}

void CChannelDlg::OnCommand(int command) {
  if (command == kUpdateStarted) {
    updateStart_ = Now();
    ShowPopup(false);
    const QRect before = geometry();
    SetText(L"チャンネル情報更新中");
    // The new text may have another size, so the old bottom-left corner is passed on as the
    // anchor; bottom() is the last row inside, hence the + 1.
    MoveNear(before.left(), before.bottom() + 1);
    update();
  } else if (command == kUpdateEnded) {
    if (updateTexts_) updateTexts_();
    StartRefreshTimer();
  }
}

void CChannelDlg::OnTimer() {
  ShowPopup(false);
  const QRect before = geometry();
  Refresh();
  MoveNear(before.left(), before.bottom() + 1);
  update();
  timer_.stop();
}

bool CChannelDlg::event(QEvent* e) {
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    // Application messages end here even when they are not commands.
    return true;
  }
  return QWidget::event(e);
}

void CChannelDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode overwrites the pixels with their alpha instead of blending, so the clear takes
  // effect and the image's transparency reaches the window unchanged.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.drawImage(0, 0, content_);
}
