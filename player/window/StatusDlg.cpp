/*
 * Runs the status bar: it gathers the values to show, has the StatusPainter lay them out and draw
 * them, and turns mouse input into changes of settings and player. Hit tests use the field
 * rectangles left by the painter's last layout, so they match what was last painted. A 100 ms
 * timer polls for changes, and a second one closes the volume slider after the mouse has left.
 * Choices are written both to the painter's item and to settings_.format, which the painter was
 * initialised from.
 */
#include "player/window/StatusDlg.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "utl/ProgramUtility.h"
#include "player/window/BarFont.h"
#include "player/window/Drawing.h"

namespace {

constexpr int kChannelPopupCommand = 33195;
constexpr int kLinkCommand = 50500;
constexpr int kMaxLinks = 100;
constexpr std::size_t kLinkTextLength = 256;

enum MenuPosition { kChannelMenu = 0, kTimeMenu = 1, kSizeMenu = 2, kBitrateMenu = 3, kFpsMenu = 4 };

}  // namespace

CStatusDlg::CStatusDlg(sl::PlayerConfig& settings, PlayerAccess player, Host host, QWidget* parent)
    : QWidget(parent), settings_(settings), player_(std::move(player)), host_(std::move(host)) {
  font_ = utl::FontFromLogFont(sl::StatusConfig().font);
  setMouseTracking(true);
  // Qt does not erase the background under this attribute, so Paint has to fill the whole bar
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  painter_.Init(settings_.format);
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  timer_.start();
  sliderTimer_.setSingleShot(true);
  sliderTimer_.setInterval(500);
  connect(&sliderTimer_, &QTimer::timeout, this, [this] { OnSliderTimer(); });
}

void CStatusDlg::SetConfig(const sl::StatusConfig& look) {
  look_ = look;
  font_ = utl::FontFromLogFont(look_.font);
  // One line of text plus the margin above and below.
  barHeight_ = utl::GetFontLineHeight(font_) + 2 * look_.marginY;
  // A new font measures the kept widths afresh.
  painter_[StatusPainter::kBitrate].reset = painter_[StatusPainter::kFps].reset = true;
  update();
}

void CStatusDlg::OnTimer() {
  if (!isVisible()) return;
  // Painted again only when what it shows changed: the main window is composed through the GL,
  // and on a software GL each repaint is a pass over the whole window that the window server,
  // and the video's pictures behind it, wait for.
  const StatusValues values = Values();
  // Volume and slider state are compared beside the texts because the texts alone can miss them: a
  // muted volume reads "---" at whatever level, and an opening slider changes no text. On the
  // first tick showing_ is empty, so the bar is painted.
  Showing showing{painter_.TextsOf(title, values), gesture, title, values.volume, values.mute, painter_.SliderOpen()};
  if (showing_ && showing == *showing_) return;
  showing_ = std::move(showing);
  update();
}

void CStatusDlg::OnSliderTimer() {
  painter_.SetSliderOpen(false);
  update();
  sliderTimer_.stop();
}

// The command numbers must agree with the {command, value} tables in OnRButtonUp, which turn a
// chosen command into a field form.
std::vector<qvl::ui::MenuItemSpec> CStatusDlg::MenuTable(int position) {
  switch (position) {
    case kChannelMenu:
      return {{kChannelPopupCommand, L"チャンネル情報ポップアップ表示"}};
    case kTimeMenu:
      return {{33202, L"経過時間"}, {33199, L"残り時間"}};
    case kSizeMenu:
      return {{33206, L"画面サイズ"}, {33207, L"ソースサイズ"}, {33208, L"画面サイズ/ソースサイズ"}};
    case kBitrateMenu:
      return {{33213, L"現在のビットレート"},
              {33214, L"ビットレート"},
              {33215, L"現在のビットレート/ビットレート"},
              {33216, L"パーセント"},
              {33226, L"パーセント/ビットレート"},
              {33228, L"パーセント/現在のビットレート/ビットレート"}};
    case kFpsMenu:
      return {{33221, L"現在のfps"},
              {33222, L"現在のfps (小数表示)"},
              {33223, L"現在のfps/fps"},
              {33224, L"現在のfps/fps (小数表示)"}};
    default:
      return {};
  }
}

void CStatusDlg::Paint(QPainter& painter) {
  const QRect client = rect();
  utl::FillRectWithBottomLine(painter, {0, 0, client.width(), client.height()}, look_.color[0], look_.color[1],
                              look_.color[2], look_.color[3]);
  // The font must be set before painter_.Paint, which measures the fields with the painter's
  // current metrics.
  painter.setFont(font_);
  painter.setPen(utl::ToQColor(look_.text[0]));
  painter_.Paint(painter, client.adjusted(look_.marginX, 0, -look_.marginX, 0), gesture, title, Values());
}

// The host supplies the playback values; volume, mute and the display switches are then
// overwritten from the live settings, so those always win.
StatusValues CStatusDlg::Values() const {
  StatusValues values = host_.values ? host_.values() : StatusValues{};
  values.volume = settings_.audio.volume;
  values.mute = settings_.audio.mute;
  const auto& switches = settings_.window.status;
  values.showFps = switches.fps;
  values.showSize = switches.size;
  values.shortTime = switches.time;
  values.playFirst = switches.play;
  return values;
}

void CStatusDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void CStatusDlg::resizeEvent(QResizeEvent*) { update(); }

bool CStatusDlg::PeerCast() const { return player_.Mode() == 2; }

bool CStatusDlg::On(int field, const QPoint& point) const { return painter_[field].rect.contains(point); }

void CStatusDlg::TakeFocus() {
  if (!settings_.detail.board.focus) setFocus(Qt::MouseFocusReason);
}

// Serves real moves, and is also called after a press on the slider and after the channel menu, to
// bring the bar up to date for that point. While the volume is dragged, the pointer's position
// matters only horizontally and the hover handling is skipped.
void CStatusDlg::OnMouseMove(const QPoint& point) {
  if (volumeDragging_) {
    // Rebuilds the slider track from the right end of the bar, with the 8 pixel inset at each end
    // that StatusPainter::Paint draws; the two must change together. With a bar 400 wide, marginX
    // 4, volume field 24 and slider 100, right is 372, start 280 and length 84.
    const int right = rect().right() + 1 - look_.marginX - painter_[StatusPainter::kVolume].rect.width();
    const int start = right - painter_.SliderWidth() + 8;
    const int length = (right - 8) - start;
    if (length <= 0) return;
    const int d = std::max(0, point.x() - start);
    // Dragging the slider ends a mute, so the new level is heard and shown.
    settings_.audio.mute = false;
    if (player_.setMute) player_.setMute(false);
    // Points beyond either end count as 0 or 100, and fractions are cut off. On a track of 84
    // pixels, d = 42 gives 50 and d = 83 gives 98.
    settings_.audio.volume = static_cast<int>(std::min(d, length) * 100.0 / length);
    if (player_.setVolume) player_.setVolume(settings_.audio.volume);
    repaint();
    return;
  }
  if (On(StatusPainter::kVolume, point) || (painter_.SliderOpen() && On(StatusPainter::kSlider, point))) {
    if (painter_[StatusPainter::kVolume].enabled) {
      // The mouse is back before the closing delay ran out, so the slider stays open.
      sliderTimer_.stop();
      if (!painter_.SliderOpen()) {
        painter_.SetSliderOpen(true);
        update();
      }
    }
    if (host_.hideChannelPopup) host_.hideChannelPopup();
    setCursor(Qt::PointingHandCursor);
  } else if (PeerCast() && On(StatusPainter::kName, point)) {
    if (painter_[StatusPainter::kName].enabled) {
      if (host_.showChannelPopup) host_.showChannelPopup(mapToGlobal(QPoint(0, 0)));
    } else if (host_.hideChannelPopup) {
      host_.hideChannelPopup();
    }
    setCursor(Qt::PointingHandCursor);
  } else {
    if (host_.hideChannelPopup) host_.hideChannelPopup();
    setCursor(Qt::ArrowCursor);
  }
}

void CStatusDlg::mouseMoveEvent(QMouseEvent* event) { OnMouseMove(event->position().toPoint()); }

void CStatusDlg::leaveEvent(QEvent*) {
  setCursor(Qt::ArrowCursor);
  // Closing is delayed by the timer's 500 ms, which lets the mouse slip off the bar and return
  // without losing the slider.
  if (painter_.SliderOpen()) sliderTimer_.start();
  if (host_.hideChannelPopup) host_.hideChannelPopup();
}

void CStatusDlg::OnLButtonDown(const QPoint& point) {
  TakeFocus();
  // The volume field is tested first, so a click there toggles mute and never starts a drag.
  if (On(StatusPainter::kVolume, point)) {
    settings_.audio.mute = !settings_.audio.mute;
    if (player_.setMute) player_.setMute(settings_.audio.mute);
    repaint();
    setCursor(Qt::PointingHandCursor);
    pressed_ = true;
  } else if (!volumeDragging_ && painter_.SliderOpen() && On(StatusPainter::kSlider, point)) {
    volumeDragging_ = true;
    setCursor(Qt::PointingHandCursor);
    // With volumeDragging_ already set, this moves the volume to the pressed point at once,
    // without waiting for a move.
    OnMouseMove(point);
  } else if (PeerCast() && On(StatusPainter::kName, point)) {
    setCursor(Qt::PointingHandCursor);
    pressed_ = true;
  } else if (auto* pane = parentWidget()) {
    // so the window can be dragged by the bar
    QMouseEvent forwarded(QEvent::MouseButtonPress, QPointF(mapToParent(point)), QCursor::pos(), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack. The point was
    // mapped to the parent because the pane reads it in its own coordinates.
    QCoreApplication::sendEvent(pane, &forwarded);
  }
}

// A right press on the volume field, or on the open slider, switches on or off whether hovering
// opens the slider. The new state is kept in format[5], the entry Init reads it from, and the
// slider opens or closes with it.
void CStatusDlg::OnRButtonDown(const QPoint& point) {
  TakeFocus();
  if (On(StatusPainter::kVolume, point) || (painter_.SliderOpen() && On(StatusPainter::kSlider, point))) {
    sliderTimer_.stop();
    auto& volume = painter_[StatusPainter::kVolume];
    volume.enabled = !volume.enabled;
    settings_.format[5].enable = volume.enabled;
    painter_.SetSliderOpen(volume.enabled);
    repaint();
    if (volume.enabled) {
      setCursor(Qt::PointingHandCursor);
      pressed_ = true;
    }
  }
}

// Answers the command stored as the action's data, or 0 when the menu was dismissed; callers rely
// on 0 matching none of their commands.
int CStatusDlg::Track(QMenu& menu) {
  if (host_.trackMenu) return host_.trackMenu(menu);
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

// setting has to be the format entry that StatusPainter::Init reads for the same field, or the
// choice would not come back when the painter is next initialised.
void CStatusDlg::ChooseFromMenu(int field, int position, int& setting, const std::vector<std::pair<int, int>>& table) {
  QMenu menu(this);
  qvl::ui::AppendMenuItems(menu, MenuTable(position), nullptr);
  auto& item = painter_[field];
  for (const auto& [command, value] : table) {
    if (QAction* action = qvl::ui::FindMenuAction(menu, command)) {
      action->setCheckable(true);
      action->setChecked(value == item.form);
    }
  }
  const int chosen = Track(menu);
  // A dismissed menu or an unlisted command matches no row and leaves both the field and the
  // setting as they were.
  for (const auto& [command, value] : table) {
    if (command != chosen) continue;
    item.form = value;
    setting = value;
    repaint();
  }
}

void CStatusDlg::ChannelMenu(const QPoint& point) {
  QMenu menu(this);
  std::vector<std::wstring> links;
  if (host_.links) links = host_.links();
  // The cap keeps link commands within 50500 to 50599. The offset from kLinkCommand is the index
  // into links, so command 50502 stands for the third link.
  const int count = std::min<int>(kMaxLinks, static_cast<int>(links.size()));
  for (int i = 0; i < count; ++i) {
    std::wstring text = links[static_cast<std::size_t>(i)];
    if (text.size() > kLinkTextLength) text = text.substr(0, kLinkTextLength) + L"...";
    menu.addAction(qvl::ui::MenuText(text))->setData(kLinkCommand + i);
  }
  if (count > 0) menu.addSeparator();
  qvl::ui::AppendMenuItems(menu, MenuTable(kChannelMenu), nullptr);
  QAction* popup = qvl::ui::FindMenuAction(menu, kChannelPopupCommand);
  popup->setCheckable(true);
  popup->setChecked(painter_[StatusPainter::kName].enabled);
  const int chosen = Track(menu);
  if (chosen >= kLinkCommand && chosen < kLinkCommand + count) {
    const auto& browser = settings_.detail.browser;
    // Takes the full text from links; only the menu label was shortened.
    utl::RunProgram(browser.def, browser.web, links[static_cast<std::size_t>(chosen - kLinkCommand)]);
  } else if (chosen == kChannelPopupCommand) {
    auto& name = painter_[StatusPainter::kName];
    name.enabled = !name.enabled;
    settings_.format[0].enable = name.enabled;
    // Applies the new state right away: if the mouse point is still on the name, the popup is
    // shown or hidden without waiting for a move.
    OnMouseMove(point);
  }
}

// Picks the menu by field, some only in a certain player mode: name and bitrate need mode 2, time
// needs mode 0. The format indexes (4 time, 3 size, 1 bitrate, 2 fps) follow the order in
// StatusPainter::Init.
void CStatusDlg::OnRButtonUp(const QPoint& point) {
  const int mode = player_.Mode();
  if (mode == 2 && On(StatusPainter::kName, point)) {
    ChannelMenu(point);
  } else if (mode == 0 && On(StatusPainter::kTime, point)) {
    ChooseFromMenu(StatusPainter::kTime, kTimeMenu, settings_.format[4].type, {{33202, 0}, {33199, 1}});
  } else if (On(StatusPainter::kSize, point)) {
    ChooseFromMenu(StatusPainter::kSize, kSizeMenu, settings_.format[3].type, {{33206, 0}, {33207, 1}, {33208, 2}});
  } else if (mode == 2 && On(StatusPainter::kBitrate, point)) {
    ChooseFromMenu(StatusPainter::kBitrate, kBitrateMenu, settings_.format[1].type,
                   {{33213, 0}, {33214, 1}, {33215, 2}, {33216, 3}, {33226, 4}, {33228, 5}});
  } else if (On(StatusPainter::kFps, point)) {
    ChooseFromMenu(StatusPainter::kFps, kFpsMenu, settings_.format[2].type,
                   {{33221, 0}, {33222, 1}, {33223, 2}, {33224, 3}});
  } else if (pressed_) {
    setCursor(Qt::PointingHandCursor);
    pressed_ = false;
  }
}

void CStatusDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  switch (event->button()) {
    case Qt::LeftButton:
      OnLButtonDown(point);
      break;
    case Qt::RightButton:
      OnRButtonDown(point);
      break;
    case Qt::MiddleButton:
      if (settings_.operation.status.transfer) {
        if (host_.middleTransfer) host_.middleTransfer(mapToParent(point));
      } else if (host_.mouseAction) {
        host_.mouseAction(settings_.operation.status.mclick);
      }
      break;
    default:
      event->ignore();
  }
}

void CStatusDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton && PeerCast() && On(StatusPainter::kName, point) && host_.updateChannelInfo)
    host_.updateChannelInfo();
  // Qt sends a double click in place of the second press, so it is also handled as a press. Two
  // quick clicks on the volume field thus toggle mute twice.
  mousePressEvent(event);
}

void CStatusDlg::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // The drag ends wherever the button is let go, on the slider or off it.
    volumeDragging_ = false;
    if (pressed_) {
      setCursor(Qt::PointingHandCursor);
      pressed_ = false;
    }
  } else if (event->button() == Qt::RightButton) {
    OnRButtonUp(point);
  }
}
