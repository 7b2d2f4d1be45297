/*
 * Shows board posts in a frameless popup next to an owner bar without taking the keyboard focus.
 * An update message or new settings lead to Refresh, which fetches the posts; Build lays them out,
 * renders them into an image and records the size, and paintEvent only copies that image.
 * Reposition uses the recorded size, so it has to follow Refresh. Mouse and wheel input is passed
 * on to the owner in the owner's coordinates, as if it had happened on the bar.
 */
#include "player/window/ResDlg.h"

#include <algorithm>

#include <boost/regex.hpp>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include "board/engine/CharRefTable.h"
#include "board/engine/DefaultName.h"
#include "platform/ui/AppMessageEvent.h"
#include "player/window/BBSDlg.h"
#include "player/window/BarFont.h"
#include "platform/text/Utf8.h"

namespace {

const bbs::CharRefTable& Refs() {
  // Built on first use and then shared by every decode.
  static const bbs::CharRefTable table;
  return table;
}

}  // namespace

CResDlg::CResDlg(bbs::BBSOperator& boardOperator, gl::BoardCallbacks& callbacks, const sl::BoardConfig& board)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      operator_(boardOperator),
      callbacks_(callbacks),
      board_(board) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  MakeFonts();
  ApplyOpacity();
  callbacks_.AddResView(this, target_.Handle());
}

// Undoes the constructor's registration. callbacks_ is a reference, so its object must outlive
// this popup.
CResDlg::~CResDlg() {
  target_.Clear();
  callbacks_.RemoveResView(this);
}

void CResDlg::MakeFonts() {
  normal_ = utl::FontFromLogFont(look_.formatFont);
  bold_ = normal_;
  bold_.setWeight(QFont::Bold);
}

void CResDlg::ApplyOpacity() {
  // The enable flag means fully opaque and overrides the number. Otherwise 0 to 255 maps to 0.0 to
  // 1.0: 51 gives 0.2, and 300 is treated as 255.
  setWindowOpacity(look_.backOpaqueEnable ? 1.0 : std::clamp(look_.backOpaqueBack, 0, 255) / 255.0);
}

void CResDlg::SetConfig(const sl::ResConfig& look, int barLineHeight) {
  look_ = look;
  barLineHeight_ = barLineHeight;
  MakeFonts();
  ApplyOpacity();
  // The order matters: layout needs the new fonts, and placing needs the size that layout yields.
  Refresh();
  Reposition();
  update();
}

// Cuts the name at b tags; each run's flag is false only if the tag that ends it is an opening
// one. "abc</b>def<b>ghi" gives "abc" true, "def" false, "ghi" true. Character references are
// decoded after the cut, so an escaped tag stays plain text. Runs may be empty, as for a name that
// starts with a tag; Prepare drops those.
std::vector<ResLayout::Run> CResDlg::SplitName(const std::wstring& name) {
  static const boost::wregex pattern(L"(.*?)(?:(<b>)|</b>|$)", boost::regex::icase);
  std::vector<ResLayout::Run> runs;
  for (boost::wsregex_iterator it(name.begin(), name.end(), pattern), end; it != end; ++it) {
    runs.push_back({bbs::DecodeCharRefs(Refs(), (*it)[1].str()), !(*it)[2].matched});
  }
  return runs;
}

// Finds the first clock time in the text: "12:34:56.78" gives "12:34:56" with second set and
// "12:34" without. If the seconds are missing, the second group is empty and adds nothing; if
// there is no time at all, the whole text comes back.
std::wstring CResDlg::TimeOf(const std::wstring& date, bool second) {
  static const boost::wregex pattern(L"([0-9]+:[0-9]+)(:[0-9]+)?");
  boost::wsmatch match;
  if (!boost::regex_search(date, match, pattern)) return date;
  return second ? match[1].str() + match[2].str() : match[1].str();
}

ResLayout::Post CResDlg::Prepare(const sl::ResConfig& look, const sl::BoardConfig& board, const bbs::ResInfo& raw,
                                 const std::wstring& defaultName) {
  ResLayout::Post post;
  std::vector<ResLayout::Run> segments = SplitName(raw.name);
  const auto decode = [](const std::wstring& text) { return bbs::DecodeCharRefs(Refs(), text); };
  const std::wstring name = decode(raw.name);
  post.number = decode(raw.number);
  post.mail = decode(raw.mail);
  post.date = decode(qvl::text::FromUtf16(raw.date));
  post.message = decode(qvl::text::FromUtf16(raw.message));
  post.id = decode(raw.id);
  // The comparison is exact, so a mail of "SAGE" gets the link scheme like any other address.
  post.scheme = post.mail.empty() ? look.text : post.mail == L"sage" ? look.sage : look.link;
  // With a threshold of 5, an id seen once gets the text scheme, 2 to 4 times the link scheme, and
  // from 5 on the sage scheme.
  post.idScheme = raw.idTotal <= 1 ? look.text : raw.idTotal < look.idThreshold ? look.link : look.sage;
  post.box = board.newly && raw.isNew ? look.boxLatest : look.boxColor;
  const ResLayout::Mode mode = ResLayout::ModeOf(look.formatType);
  const bool filter = ResLayout::HidesDefaultName(look.formatType);
  const std::wstring trimmedDefault = bbs::TrimDefaultName(defaultName);
  const auto filtered = [&](const std::wstring& text) {
    // Tested on each segment by itself, so a default name can vanish while the rest of a tagged
    // name stays.
    return filter && bbs::IsDefaultName(text, trimmedDefault) ? std::wstring() : text;
  };
  if (segments.empty()) {
    if (const std::wstring shown = filtered(name); !shown.empty()) post.name.push_back({shown, true});
  } else {
    for (auto& segment : segments) {
      segment.text = filtered(segment.text);
      if (!segment.text.empty()) post.name.push_back(segment);
    }
  }
  // The separating space is added only if some of the name is left; a hidden name leaves no gap.
  if (mode == ResLayout::kNormal && !post.name.empty()) post.name.push_back({L" ", false});
  post.time = TimeOf(post.date, look.formatSecond);
  // The second of five posts by one id gets " [2/5]"; an id seen once gets no counter.
  if (look.idEnable && raw.idTotal > 1)
    post.counter = L" [" + std::to_wstring(raw.idOrdinal) + L"/" + std::to_wstring(raw.idTotal) + L"]";
  return post;
}

void CResDlg::Refresh() {
  std::vector<bbs::ResInfo> posts;
  operator_.resWindow.Get(posts);
  if (board_.order) std::reverse(posts.begin(), posts.end());
  Build(std::move(posts));
}

void CResDlg::Build(std::vector<bbs::ResInfo> posts) {
  if (posts.empty()) {
    // A width of 0 is how Show knows there is nothing to display. The old image stays but is not
    // measured again.
    width_ = height_ = 0;
    return;
  }
  std::wstring defaultName;
  operator_.GetDefaultName(defaultName);
  std::vector<ResLayout::Post> prepared;
  prepared.reserve(posts.size());
  for (const bbs::ResInfo& res : posts) prepared.push_back(Prepare(look_, board_, res, defaultName));
  // This one-pixel image only lends the layout a painter; it is thrown away afterwards.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter dc(&scratch);
  dc.setFont(normal_);
  ResLayout::Build(dc, look_, prepared, normal_, bold_, grid_);
  const QSize size = ResLayout::PopupSize(look_, grid_);
  width_ = size.width();
  height_ = size.height();
  // A popup that cannot be drawn keeps its previous image.
  if (QImage image = ResLayout::Render(look_, grid_, normal_); !image.isNull()) content_ = std::move(image);
  update();
}

// Tries the workArea hook, the screen under the point, then the primary screen. With no screen at
// all, a 65536-pixel square keeps the placing arithmetic usable.
QRect CResDlg::WorkAt(const QPoint& point) const {
  if (workArea) return workArea(point);
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

int CResDlg::ComputeTop(const QRect& work, int barTop) const {
  // With the bar at 500, a line height of 20 and a popup 100 high, the top is 520 below the bar or
  // 400 above it.
  int top = board_.under ? barTop + barLineHeight_ : barTop - height_;
  // QRect::bottom() is the last row inside, so one is added to get the edge; right() is treated
  // the same way below.
  const int workBottom = work.bottom() + 1;
  if (board_.align) {
    // The later check wins when the popup is taller than the work area: with the order reversed
    // the top edge stays visible, otherwise the bottom edge.
    if (board_.order) {
      if (top + height_ > workBottom) top = workBottom - height_;
      if (top < work.top()) top = work.top();
    } else {
      if (top < work.top()) top = work.top();
      if (top + height_ > workBottom) top = workBottom - height_;
    }
  }
  return top;
}

// For a work area from 0 to 1000, x 950 and w 200, left starts at 850, the right half would reach
// 1050, and the result is 800. The max keeps the left edge visible if the popup is wider than the
// area.
int CResDlg::LeftCentred(const QRect& work, int x, int w) {
  const int right = work.right() + 1;
  int left = x - w / 2;
  if (left < work.left()) {
    left = work.left();
  } else if (x + w / 2 > right) {
    left = std::max(work.left(), right - w);
  }
  return left;
}

// The popup's right edge sits at x. With x 100, w 200 and the area starting at 0, left would be
// -100 and becomes 0, so the popup then reaches past the cursor.
int CResDlg::LeftOfCursor(const QRect& work, int x, int w) {
  const int right = work.right() + 1;
  int left = x - w;
  if (left < work.left()) {
    left = work.left();
  } else if (x > right) {
    left = std::max(work.left(), right - w);
  }
  return left;
}

// The popup's left edge sits at x. With x 900, w 200 and a right edge of 1000 it moves back to
// 800.
int CResDlg::RightOfCursor(const QRect& work, int x, int w) {
  const int right = work.right() + 1;
  int left = x;
  if (x < work.left()) {
    left = work.left();
  } else if (x + w > right) {
    left = std::max(work.left(), right - w);
  }
  return left;
}

// Without posts the recorded size is 0 by 0, so the window is given at least one pixel each way.
void CResDlg::Place(int left, int top) { setGeometry(left, top, std::max(width_, 1), std::max(height_, 1)); }

void CResDlg::PlaceCentred(int x, int barTop) {
  const QRect work = WorkAt({x, barTop});
  Place(LeftCentred(work, x, width_), ComputeTop(work, barTop));
}

void CResDlg::PlaceLeftOfCursor(int x, int barTop) {
  const QRect work = WorkAt({x, barTop});
  Place(LeftOfCursor(work, x, width_), ComputeTop(work, barTop));
}

void CResDlg::PlaceRightOfCursor(int x, int barTop) {
  const QRect work = WorkAt({x, barTop});
  Place(RightOfCursor(work, x, width_), ComputeTop(work, barTop));
}

void CResDlg::Reposition() {
  if (!owner_) return;
  const QRect bar(owner_->mapToGlobal(QPoint(0, 0)), owner_->size());
  const int x = cursorPos ? cursorPos().x() : QCursor::pos().x();
  switch (board_.position) {
    case 1:
      PlaceLeftOfCursor(x, bar.top());
      break;
    case 2:
      PlaceRightOfCursor(x, bar.top());
      break;
    case 3:
      // The cursor's half of the bar decides: on a bar 800 wide starting at 0, x 300 puts the
      // popup left of the cursor and x 400 right of it.
      if (x < bar.left() + bar.width() / 2) {
        PlaceLeftOfCursor(x, bar.top());
      } else {
        PlaceRightOfCursor(x, bar.top());
      }
      break;
    default:
      PlaceCentred(x, bar.top());
      break;
  }
}

void CResDlg::Show(bool visible) {
  // Asked to show while it has no posts yet, it appears as soon as they arrive.
  wanted_ = visible;
  if (visible && width_ > 0) {
    QWidget::show();
    raise();
  } else {
    hide();
  }
}

bool CResDlg::event(QEvent* e) {
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (message->message == qvl::ui::kWmCommand && (message->wParam == kResUpdated || message->wParam == kResScrolled)) {
      Refresh();
      Reposition();
      update();
      // Completes a Show(true) that came before there were posts; Show checks the width again, so
      // an empty update leaves it hidden.
      if (wanted_ && !isVisible()) Show(true);
    }
    // Every application message ends here as handled, including those that trigger nothing.
    return true;
  }
  return QWidget::event(e);
}

void CResDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode replaces pixels instead of blending, so the transparent fill really clears the old
  // frame.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.drawImage(0, 0, content_);
}

// owner_ must be set; the mouse handlers check it before calling.
QPoint CResDlg::ToBar(const QPoint& local) const { return owner_->mapFromGlobal(mapToGlobal(local)); }

void CResDlg::mouseMoveEvent(QMouseEvent* e) {
  if (owner_) owner_->OnMouseMove(ToBar(e->position().toPoint()));
}

void CResDlg::leaveEvent(QEvent*) {
  if (owner_) owner_->OnMouseLeave();
}

void CResDlg::mousePressEvent(QMouseEvent* e) {
  if (!owner_) return;
  const QPoint at = ToBar(e->position().toPoint());
  if (e->button() == Qt::LeftButton) owner_->OnLButtonDown(at);
  if (e->button() == Qt::MiddleButton) owner_->OnMButtonDown(at);
}

// Qt reports the second press of a quick pair as a double click; passing it on as a press keeps
// the owner from missing it.
void CResDlg::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CResDlg::mouseReleaseEvent(QMouseEvent* e) {
  if (owner_ && e->button() == Qt::RightButton) owner_->OnRButtonUp(ToBar(e->position().toPoint()));
}

void CResDlg::wheelEvent(QWheelEvent* e) {
  if (!owner_) return;
  // The local position in the event belongs to this widget, so a copy is made with the owner's.
  // sendEvent returns only after delivery, so a copy on the stack is enough.
  QWheelEvent copy(owner_->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                   e->buttons(), e->modifiers(), e->phase(), e->inverted());
  QCoreApplication::sendEvent(owner_, &copy);
}

void CResDlg::keyPressEvent(QKeyEvent* e) {
  // Enter and Escape close or activate nothing here.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
    // Accepting stops Qt from passing the key on to a parent.
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}
