/*
 * Draws a playback bar with its time and file name, and turns pointer positions into seek
 * positions. A timer requests repaints, and Paint reads the player afresh at each one. A left
 * press starts a drag, moves shift the mark and the hint, and the release seeks. Hint and release
 * share PositionAtPoint, so the hint shows the time that a release at that point would seek to.
 */
#include "player/window/SeekDlg.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "player/window/BarFont.h"
#include "player/window/Drawing.h"

namespace {

constexpr int kHintWidth = 300;
constexpr int kHintHeight = 18;
// Positions count 10,000,000 units to the second; dividing by this gives whole seconds.
constexpr std::int64_t kSecond = 10'000'000;

constexpr int kTextFlags = Qt::AlignVCenter | Qt::TextSingleLine;

bool IsInside(const QWidget& widget, const QPoint& point) { return widget.rect().contains(point); }

}  // namespace

CSeekDlg::CSeekDlg(const sl::PlayerConfig& settings, PlayerAccess player, QWidget* parent)
    : QWidget(parent), settings_(settings), player_(std::move(player)), hint_(new CHintDlg(nullptr)) {
  font_ = utl::FontFromLogFont(sl::SeekConfig().font);
  // Without tracking, Qt sends moves only while a button is held, and the hint would not follow a
  // hovering pointer.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  hint_->resize(kHintWidth, kHintHeight);
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  timer_.start();
}

// The hint was created without a parent, so Qt does not delete it with this widget.
CSeekDlg::~CSeekDlg() { delete hint_; }

void CSeekDlg::SetConfig(const sl::SeekConfig& seek, const sl::HintConfig& hint) {
  look_ = seek;
  font_ = utl::FontFromLogFont(look_.font);
  // A line height of 18 with a marginY of 2 makes the bar 22 high.
  barHeight_ = utl::GetFontLineHeight(font_) + 2 * look_.marginY;
  update();
  hint_->SetConfig(hint);
}

void CSeekDlg::OnTimer() {
  if (isVisible()) update();
}

// The scale ends two pixels short of the width, so the end can be reached inside the bar. At a
// width of 302, w is 300: x 150 gives half the duration, and 300 or more all of it. An unreadable
// duration counts as 0.
std::int64_t CSeekDlg::PositionAtPoint(const QRect& rect, const QPoint& point) const {
  const int w = rect.right() + 1 - 2;
  if (w <= 0) return 0;
  std::int64_t duration = 0;
  if (!player_.Duration(duration)) duration = 0;
  if (point.x() < rect.left()) return 0;
  if (point.x() <= w) return static_cast<std::int64_t>(static_cast<double>(point.x()) / w * duration);
  return duration;
}

std::int64_t CSeekDlg::PositionAtCursor() const { return PositionAtPoint(rect(), mapFromGlobal(QCursor::pos())); }

void CSeekDlg::Paint(QPainter& painter) {
  const QRect client = rect();
  std::int64_t duration = 0;
  std::int64_t position = 0;
  const bool read = player_.Duration(duration) && player_.Position(position);
  if (!read) position = 0;
  // Elapsed and total time appear when the status display is off; otherwise the clock time is
  // shown if a start time is set.
  const bool showTimes = read && !settings_.window.show.status;

  int x = 0;
  if (read) {
    if (dragging_) {
      // A drag may leave the bar, so the mark is held within it and ignores playback meanwhile.
      x = std::clamp(dragX_, client.left(), client.right());
    } else if (duration > 0) {
      // Multiplying first keeps the fraction: a right edge of 299 at a quarter of the duration
      // gives 74, where dividing first would give 0.
      x = static_cast<int>(static_cast<std::int64_t>(client.right()) * position / duration);
    }
  }
  // Position 0 still marks one pixel; a failed reading marks none.
  const int split = read ? x + 1 : 0;
  utl::DrawProgressBar(painter, {client.left(), client.top(), client.right() + 1, client.bottom() + 1}, split,
                       look_.knob, look_.color);

  std::wstring timeText;
  if (showTimes) {
    timeText = utl::FormatDuration(position, false) + L" / " + utl::FormatDuration(duration, false);
  } else if (!startTime.is_special()) {
    // A start at 20:00:00 and position 900,000,000 give 90 seconds, so 20:01:30. After a failed
    // reading the position is 0 and the start time itself shows.
    const auto at = startTime + boost::posix_time::seconds(static_cast<long>(position / kSecond));
    timeText = utl::FormatDateTime(at, settings_.display.datetime.date, settings_.display.datetime.time);
  }
  const QRect textRect = client.adjusted(look_.marginX, 0, -look_.marginX, 0);
  painter.setFont(font_);
  const QFontMetrics metrics(font_);
  const QString time = qvl::ui::ToQString(timeText);
  const int timeWidth = time.isEmpty() ? 0 : metrics.horizontalAdvance(time);
  QString name;
  QRect nameRect = textRect;
  if (settings_.window.seekFilename && !fileName.empty()) {
    // The name gets the space left of the time and is elided to fit.
    nameRect.setRight(std::max(textRect.left(), textRect.right() - timeWidth));
    name = metrics.elidedText(qvl::ui::ToQString(fileName), Qt::ElideRight, nameRect.width());
  }
  // The texts change colour exactly at the mark.
  const int cut = split;
  // Both passes draw the same texts, clipped to either side of the mark, so even a letter lying
  // across it is split in colour.
  for (int pass = 0; pass < 2; ++pass) {
    painter.save();
    painter.setClipRect(pass == 0 ? QRect(client.left(), client.top(), cut, client.height())
                                  : QRect(cut, client.top(), client.width() - cut, client.height()));
    painter.setPen(utl::ToQColor(look_.text[pass]));
    if (!time.isEmpty()) painter.drawText(textRect, Qt::AlignRight | kTextFlags, time);
    if (!name.isEmpty()) painter.drawText(nameRect, Qt::AlignLeft | kTextFlags, name);
    painter.restore();
  }
}

void CSeekDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void CSeekDlg::resizeEvent(QResizeEvent*) { update(); }

void CSeekDlg::OnLButtonDown() {
  if (!settings_.detail.board.focus) setFocus(Qt::MouseFocusReason);
  if (!dragging_) {
    dragging_ = true;
    setCursor(Qt::PointingHandCursor);
  }
}

void CSeekDlg::OnMButtonDown(const QPoint& point) {
  // With transfer on, the handler gets the point in the parent's coordinates, and the bar's own
  // middle-click action is not run.
  if (settings_.operation.seek.transfer) {
    if (onMiddleTransfer) onMiddleTransfer(parentWidget() ? mapToParent(point) : point);
  } else if (onMouseAction) {
    onMouseAction(settings_.operation.seek.mclick);
  }
}

void CSeekDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    dragX_ = point.x();
    OnLButtonDown();
    update();
  } else if (event->button() == Qt::MiddleButton) {
    OnMButtonDown(point);
  } else {
    event->ignore();
  }
}

// Qt sends this in place of the second press, so it must start a drag as well.
void CSeekDlg::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CSeekDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint point = event->position().toPoint();
  // A release without a press on the bar does not seek.
  if (dragging_) {
    if (player_.seek) player_.seek(PositionAtPoint(rect(), point));
    dragging_ = false;
  }
  if (!IsInside(*this, point)) setCursor(Qt::ArrowCursor);
  update();
}

void CSeekDlg::UpdateHint(const QPoint& point) {
  const std::int64_t position = PositionAtPoint(rect(), point);
  std::wstring text = utl::FormatDuration(position, false);
  if (!startTime.is_special()) {
    const auto at = startTime + boost::posix_time::seconds(static_cast<long>(position / kSecond));
    text = utl::FormatDateTime(at, settings_.display.datetime.date, settings_.display.datetime.time) + L"\r\n" + text;
  }
  hint_->SetText(text);
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  // During a drag the pointer may be outside; a bar at 100 with width 200 keeps the hint between
  // 100 and 299.
  const int x = std::clamp(point.x() + origin.x(), origin.x(), origin.x() + width() - 1);
  hint_->MoveAbove(x, origin.y());
  hint_->update();
  hint_->Show(true);
}

void CSeekDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // The pressed widget keeps receiving moves outside its area, so a drag goes on there.
  if (IsInside(*this, point) || dragging_) {
    setCursor(Qt::PointingHandCursor);
    if (!dragging_ && !settings_.detail.board.focus) setFocus(Qt::MouseFocusReason);
    dragX_ = point.x();
    UpdateHint(point);
    // Painted at once, so the mark keeps up with the pointer.
    repaint();
  } else {
    setCursor(Qt::ArrowCursor);
    hint_->Show(false);
  }
}

void CSeekDlg::leaveEvent(QEvent*) {
  setCursor(Qt::ArrowCursor);
  hint_->Show(false);
}
