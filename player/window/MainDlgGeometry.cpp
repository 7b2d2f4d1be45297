// The main window's geometry: video area and window rectangle, the sizing rule, zoom and steps,
// the bars and panes, and moving and sizing the borderless window with snapping.
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

#include "common/controls/LayoutCtrl.h"
#include "player/settings/GlobalValues.h"
#include "utl/ProgramUtility.h"
#include "platform/ui/ScreenRect.h"
#include "player/window/BBSDlg.h"
#include "player/window/BoxDlg.h"
#include "player/window/FrameDlg.h"
#include "player/window/MainDlg.h"
#include "player/window/SeekDlg.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"
#include "player/window/WindowFrame.h"
#include "player/window/WindowGeometry.h"

namespace {

using qvl::ui::ToQRect;
using qvl::ui::ToRect;

}  // namespace

// Screen coordinates of the client area, since geometry() leaves out any frame the window manager
// draws. SetWindowRect takes the same kind of rectangle, so the two can be paired without an
// offset.
qvl::RECT CMainDlg::WindowRect() const { return ToRect(geometry()); }

void CMainDlg::SetWindowRect(const qvl::RECT& r) { setGeometry(ToQRect(r)); }

// Three separate states have to be ruled out: Qt's own maximizing, and the full screen and
// ownMaximized flags kept in global_. The two flags also mean that restorePlacement holds the
// rectangle to go back to.
bool CMainDlg::NormalState() const { return !isMaximized() && !global_.fullScreen && !global_.ownMaximized; }

int CMainDlg::BarsHeight() const { return subpane_ ? subpane_->GetBarsHeight() : 0; }

// Leaves rect as the caller passed it while there is no frame_.
void CMainDlg::GetVideoRect(qvl::RECT& rect) const {
  if (frame_) rect = frame_->VideoRect();
}

void CMainDlg::VideoToWindowRect(qvl::RECT& r) const {
  // The window manager's frame lies outside the window's geometry on X11: only the second pane
  // and the bars are added.
  int extraW = 0, extraH = 0;
  // Only the right and bottom edges grow, whichever side the pane is on, so the top left corner
  // stays put. With side 1, an extra width of 200 and bars of 40, a 640x360 video needs an 840x400
  // window.
  if (layout_ && layout_->IsSecondPaneShown() && layout_->GetExtraSize(extraW, extraH)) {
    if (layout_->side == 1 || layout_->side == 2) r.right += extraW;
    if (layout_->side == 0 || layout_->side == 3) r.bottom += extraH;
  }
  r.bottom += BarsHeight();
}

// Undoes VideoToWindowRect exactly, provided the pane and the bars have not changed between the
// two calls.
void CMainDlg::WindowToVideoRect(qvl::RECT& r) const {
  int extraW = 0, extraH = 0;
  if (layout_ && layout_->IsSecondPaneShown() && layout_->GetExtraSize(extraW, extraH)) {
    if (layout_->side == 1 || layout_->side == 2) r.right -= extraW;
    if (layout_->side == 0 || layout_->side == 3) r.bottom -= extraH;
  }
  r.bottom -= BarsHeight();
}

// The result excludes the height of the bars, so it does not depend on which bars are showing;
// PlacementToWindowRect adds the current height back and returns how much it added.
void CMainDlg::GetNormalWindowRect(qvl::RECT& r) const {
  r = (global_.fullScreen || global_.ownMaximized) ? global_.restorePlacement.rcNormalPosition
                                                   : ToRect(normalGeometry().isValid() ? normalGeometry() : geometry());
  r.bottom -= BarsHeight();
}

int CMainDlg::PlacementToWindowRect(qvl::RECT& r) const {
  const int bars = BarsHeight();
  r.bottom += bars;
  return bars;
}

// The ratio concerns the video alone, so the pane and bars are taken off, the rest is adjusted,
// and they are put back. With no pane and bars of 40, a 640x400 window is judged as a 640x360
// area.
void CMainDlg::AdjustSizingRect(qvl::RECT& r, bool keepRatio, bool inside, int side) const {
  qvl::RECT area = r;
  WindowToVideoRect(area);
  const auto [x, y] = global_.GetAspectRatio();
  area = window_geometry::AdjustSizingArea(area, {x, y}, keepRatio, inside, side, Config().window.show.frame);
  VideoToWindowRect(area);
  r = area;
}

void CMainDlg::ApplyAspect(bool apply) {
  const auto& ratio = Config().window.ratio;
  // No edge is being dragged here, so one is named for the sizing rule: the bottom edge when
  // ratio.height is set, the right edge otherwise.
  const int side = ratio.height ? window_geometry::kBottom : window_geometry::kRight;
  if (NormalState()) {
    if (box_) box_->hide();
    if (apply) {
      qvl::RECT r = WindowRect();
      AdjustSizingRect(r, true, ratio.inscribe, side);
      SetWindowRect(r);
    }
  } else if (apply) {
    // Outside the normal state the visible window keeps its size and the stored restore rectangle
    // takes the ratio instead.
    AdjustSizingRect(global_.restorePlacement.rcNormalPosition, true, ratio.inscribe, side);
  }
  LayoutPanes();
}

// The size is that of the video area alone; the window comes out larger by the pane and bars, with
// its top left corner unmoved.
void CMainDlg::SetVideoAreaSize(int width, int height) {
  const qvl::RECT now = WindowRect();
  qvl::RECT r{now.left, now.top, now.left + width, now.top + height};
  VideoToWindowRect(r);
  if (box_) box_->hide();
  const auto& ratio = Config().window.ratio;
  // A fixed ratio can change the size asked for. The inside argument is true here, whatever
  // ratio.inscribe says.
  if (ratio.fixed) AdjustSizingRect(r, true, true, ratio.height ? window_geometry::kBottom : window_geometry::kRight);
  SetWindowRect(r);
}

void CMainDlg::ApplyZoom(int percent) {
  int w = 0, h = 0;
  // Without a usable video size there is nothing to scale, so the window is left alone.
  if (!engine_.getVideoSize || !engine_.getVideoSize(w, h) || w <= 0 || h <= 0) return;
  const auto [x, y] = global_.GetAspectRatio();
  const qvl::SIZE area = window_geometry::ZoomArea({w, h}, {x, y}, percent);
  const qvl::RECT now = WindowRect();
  qvl::RECT r{now.left, now.top, now.left + area.cx, now.top + area.cy};
  VideoToWindowRect(r);
  if (box_) box_->hide();
  // Unlike SetVideoAreaSize, the zoomed size is applied as ZoomArea gives it, with no pass through
  // AdjustSizingRect even when the ratio is fixed.
  SetWindowRect(r);
}

void CMainDlg::StepWindowSize(int percent) {
  qvl::RECT video;
  GetVideoRect(video);
  int w = 0, h = 0;
  qvl::SIZE base{video.Width(), video.Height()};
  // Steps are reckoned from the video's own size; the current area stands in as the base when no
  // video size is known.
  if (engine_.getVideoSize && engine_.getVideoSize(w, h) && w > 0 && h > 0) base = {w, h};
  const qvl::SIZE next = window_geometry::StepArea(base, {video.Width(), video.Height()}, percent);
  SetVideoAreaSize(next.cx, next.cy);
}

void CMainDlg::ShowBars(bool board, bool seek, bool status) {
  if (!subpane_) return;
  const auto& show = Config().window.show;
  const int mode = engine_.Mode();
  // The board bar needs a mode other than 0 and the seek bar needs mode 0, so a single call never
  // turns on both.
  if (board && showBoardBar) showBoardBar(show.bbs && mode != 0, show.edit);
  if (seek) {
    const bool on = show.seek && mode == 0;
    subpane_->SeekBar().shown = on;
    subpane_->SeekBar().setEnabled(on);
  }
  if (status && status_) status_->shown = show.status;
  subpane_->Layout();
}

void CMainDlg::ShowBarsAndResize(bool board, bool seek, bool status) {
  // The height must be read before ShowBars changes it. Going from 40 to 64 moves the bottom edge
  // down by 24, while hiding bars gives a negative difference and shrinks the window, so the video
  // area keeps its size.
  const int before = BarsHeight();
  ShowBars(board, seek, status);
  GrowWindow(0, 0, 0, BarsHeight() - before);
}

// Positive amounts push an edge outwards, negative ones pull it in. In full screen or ownMaximized
// the change goes to the restore rectangle. Four zeros still lay out the panes and repaint, which
// ApplyOptions relies on.
void CMainDlg::GrowWindow(int left, int top, int right, int bottom) {
  if (left || top || right || bottom) {
    qvl::RECT& saved = global_.restorePlacement.rcNormalPosition;
    qvl::RECT r = (global_.fullScreen || global_.ownMaximized) ? saved : WindowRect();
    r.left -= left;
    r.top -= top;
    r.right += right;
    r.bottom += bottom;
    if (global_.fullScreen || global_.ownMaximized) {
      saved = r;
    } else {
      SetWindowRect(r);
    }
  }
  LayoutPanes();
  update();
}

void CMainDlg::LayoutPanes() {
  if (!layout_ || !subpane_) return;
  const int bars = BarsHeight();
  QRect client = rect();
  // Hidden or floating bars take no room in full screen: with a height of 1080 and bars of 40 the
  // client area stays 1080 high, against 1040 when they are docked.
  const bool barsAway = global_.fullScreen && (subpane_->isHidden() || subpane_->isWindow());
  if (subpane_->isWindow()) {
    // As a window of its own the subpane is placed in screen coordinates, as a child in those of
    // its parent.
    const QPoint origin = mapToGlobal(QPoint(0, std::max(0, height() - bars)));
    subpane_->setGeometry(origin.x(), origin.y(), width(), bars);
  } else {
    subpane_->setGeometry(0, std::max(0, height() - bars), width(), bars);
  }
  subpane_->Layout();
  if (!barsAway) client.setHeight(std::max(0, height() - bars));
  layout_->setGeometry(client);
  layout_->RecalcLayout();
  // Comes after RecalcLayout, so that the video rectangle is worked out from the new pane sizes.
  if (frame_) {
    frame_->UpdateVideoRect();
    frame_->update();
  }
  UpdateTitle();
}

// ---- Borderless moving and sizing ----

utl::WindowSnap::Environment CMainDlg::SnapEnvironment() const { return desktop_.Environment(); }

void CMainDlg::BeginMove(const QPoint& global) {
  inSizeMove_ = true;
  // Zero marks a move for TrackMoveSize; any other value is the edge or corner being dragged.
  sizeSide_ = 0;
  pressGlobal_ = global;
  // Taken with the frame, because move() positions a window by its frame. BeginSize uses
  // WindowRect instead, to match the setGeometry call that sizing ends in.
  pressRect_ = ToRect(frameGeometry());
  snap_.BeginMove(pressRect_, utl::GetWindowFrameRect(*this), {global.x(), global.y()});
  desktop_.BeginMove(*this);
}

void CMainDlg::BeginSize(int side, const QPoint& global) {
  inSizeMove_ = true;
  sizeSide_ = side;
  pressGlobal_ = global;
  pressRect_ = WindowRect();
}

void CMainDlg::TrackMoveSize(const QPoint& global) {
  // Offsets are counted from the press rather than from the last event, so snapping and ratio
  // corrections do not add up. Pressed at x 500 and now at 530, a left edge of 100 becomes 130
  // before any snap.
  const int dx = global.x() - pressGlobal_.x(), dy = global.y() - pressGlobal_.y();
  qvl::RECT r = pressRect_;
  if (sizeSide_ == 0) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    const auto& c = Config();
    r = snap_.SnapRect(r, {global.x(), global.y()}, c.window.snap.screen, c.window.snap.window,
                       c.operation.snapScreen, c.operation.snapWindow, SnapEnvironment());
    move(r.left, r.top);
    return;
  }
  using namespace window_geometry;
  const int s = sizeSide_;
  if (s == kLeft || s == kTopLeft || s == kBottomLeft) r.left += dx;
  if (s == kRight || s == kTopRight || s == kBottomRight) r.right += dx;
  if (s == kTop || s == kTopLeft || s == kTopRight) r.top += dy;
  if (s == kBottom || s == kBottomLeft || s == kBottomRight) r.bottom += dy;
  // A corner moves two edges, and the sizing rule then settles the final shape. That rule is
  // skipped in full screen.
  if (!global_.fullScreen) AdjustSizingRect(r, Config().window.ratio.fixed, false, s);
  SetWindowRect(r);
}

// With the window manager's frame the manager moves the window; the snap follows when that move
// settles. Our own borderless moves snap as they go.
void CMainDlg::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A move of the same size; one that comes with a new size is the resize's to note.
  const qvl::RECT now = WindowRect();
  if (now.Width() == lastRect_.Width() && now.Height() == lastRect_.Height()) lastRect_ = now;
  if (inSizeMove_ || !Config().window.show.frame || !NormalState()) return;
  // Made on the first move that needs it. The switches are passed as a function that reads
  // Config() when called, so later changes to the settings are picked up.
  if (!frameSnapper_) {
    frameSnapper_ = new CMoveSnapper(*this, [this] {
      const auto& c = Config();
      return CMoveSnapper::Switches{c.window.snap.screen, c.window.snap.window, c.operation.snapScreen,
                                    c.operation.snapWindow};
    });
  }
  frameSnapper_->OnMoved();
}

void CMainDlg::EndMoveSize() {
  inSizeMove_ = false;
  sizeSide_ = 0;
}

void CMainDlg::OnOptions() {
  StopCursorHideTimer();
  if (runOptions) runOptions();
  StartCursorHideTimer();
  const auto& c = Config();
  // The post edit gets the focus back only if it is set to be shown, the board may hold the focus
  // and bbs_ exists.
  if (c.window.show.edit && c.detail.board.focus && bbs_) {
    bbs_->FocusPostEdit();
  } else {
    setFocus();
  }
}

void CMainDlg::ApplyOptions() {
  auto& c = Config();
  // New looks may change the bars' heights; the window keeps its video area.
  const int before = BarsHeight();
  RefreshWindowLists();
  ApplyPriority();
  ApplyWindowFlags();
  if (channelTextsChanged) channelTextsChanged();
  if (status_) status_->SetConfig(c.display.status);
  if (subpane_) subpane_->SeekBar().SetConfig(c.display.seek, c.display.hint);
  // These fields are only stored here; the layout uses them when GrowWindow at the end reaches
  // RecalcLayout.
  if (layout_) {
    layout_->barWidth = c.detail.splitter.split;
    layout_->edge3D = c.detail.splitter.edge;
    layout_->faceColor = c.detail.splitter.face;
    layout_->borderColor = c.detail.splitter.border;
  }
  ApplyBoardOptions();
  ShowBars(true, true, true);
  GrowWindow(0, 0, 0, BarsHeight() - before);
}
