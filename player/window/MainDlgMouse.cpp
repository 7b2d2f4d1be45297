// The main window's mouse: borderless dragging, gestures, the wheel, middle and double clicks and
// the context menu.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include <climits>
#include <cstdio>

#include "platform/ui/MenuTable.h"
#include "platform/ui/PointerButtons.h"
#include "platform/ui/WindowManagerMove.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ScreenRect.h"
#include "common/controls/LayoutCtrl.h"
#include "player/settings/GlobalValues.h"
#include "utl/ProgramUtility.h"
#include "player/window/BBSDlg.h"
#include "player/window/BoxDlg.h"
#include "player/window/FrameDlg.h"
#include "player/window/MainDlg.h"
#include "player/window/MainMenus.h"
#include "player/window/SeekDlg.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"
#include "player/window/WindowGeometry.h"

namespace {

// Opposite edges or corners share a shape: 1 and 7 lie on one diagonal, 2 and 6 on the other. A
// zone outside 0 to 7, such as -1 for no border, gives the arrow.
Qt::CursorShape CursorOfZone(int zone) {
  switch (zone) {
    case 0: case 5: return Qt::SizeVerCursor;
    case 3: case 4: return Qt::SizeHorCursor;
    case 1: case 7: return Qt::SizeFDiagCursor;
    case 2: case 6: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

// A widget counts as within itself. A null ancestor gives false, since the loop stops before w is
// null, so callers may pass panes that do not exist yet.
bool Within(const QWidget* w, const QWidget* ancestor) {
  for (; w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

}  // namespace

// The border zone under a point while the window is borderless and in its normal state.
static int BorderZone(const CMainDlg& main, const CFrameDlg* frame, const QPoint& point, bool frameShown, int border) {
  if (!frame || frameShown || !main.NormalState()) return -1;
  // The border is tested around the video frame, mapped into the main window's coordinates, not
  // around the whole window. A result of -1 means no border was hit.
  const QRect f(frame->mapTo(&main, QPoint(0, 0)), frame->size());
  return utl::HitTestFrame(qvl::ui::ToRect(f), {point.x(), point.y()}, border);
}

// The border is tried first, then a move. With the window manager's frame the press is only noted
// and TrackFrameMove decides later; without it our own move starts at once. Presses during a right
// button gesture are ignored.
void CMainDlg::OnLButtonDown(const QPoint& point) {
  if (capturing_) return;
  const auto& c = Config();
  if (!c.detail.board.focus) setFocus();
  const int zone = BorderZone(*this, frame_, point, c.window.show.frame, c.operation.frame);
  const QPoint global = mapToGlobal(point);
  if (zone >= 0) {
    setCursor(CursorOfZone(zone));
    BeginSize(window_geometry::SideOfZone(zone), global);
    return;
  }
  if (!NormalState()) return;
  if (c.window.show.frame && windowHandle() && !(windowFlags() & Qt::FramelessWindowHint)) {
    // With the window manager's frame, it moves the window, but only once the pointer has been
    // dragged: a manager handed a move whose release it never sees keeps the window on the pointer.
    frameMovePending_ = true;
    pressGlobal_ = global;
    return;
  }
  BeginMove(global);
}

// A drag begun with the manager's frame: past the drag distance with the button still held, the
// manager moves the window on from where the drag began (the snap follows when it settles). A
// manager that cannot move it (or none at all) leaves the move to us.
bool CMainDlg::TrackFrameMove(const QPoint& global, Qt::MouseButtons buttons) {
  if (!frameMovePending_) return false;
  // The button is up although no release arrived, so the press is forgotten and the movement is
  // handled as an ordinary one.
  if (!(buttons & Qt::LeftButton)) {
    frameMovePending_ = false;
    return false;
  }
  // Returning true consumes the movement, so no hover handling runs while the press may still be a
  // click. With a drag distance of 10, an offset of (6, 3) keeps waiting and (6, 4) starts the
  // move.
  if ((global - pressGlobal_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) return true;
  // Cleared before the attempt, so each press hands over at most one move.
  frameMovePending_ = false;
  // A busy player reads the events late: a release already made but not yet read is a click.
  if (!qvl::ui::LeftButtonHeld()) return true;
  if (windowHandle() && qvl::ui::StartWindowManagerMove(*windowHandle(), pressGlobal_)) return true;
  // Our own move starts from the press point and is then brought to the current one, so the window
  // catches up with the distance already dragged.
  BeginMove(pressGlobal_);
  TrackMoveSize(global);
  return true;
}

void CMainDlg::OnLButtonUp(const QPoint&) {
  frameMovePending_ = false;
  if (inSizeMove_) EndMoveSize();
}

void CMainDlg::OnLButtonDblClk(const QPoint&) {
  if (capturing_) return;
  frameMovePending_ = false;
  // A double click may follow a press that began a move, so the drag state is dropped before any
  // command is sent.
  EndMoveSize();
  const auto& c = Config();
  const int action = engine_.Streaming() ? c.operation.online.ldblclick : c.operation.offline.ldblclick;
  // The streaming and offline settings have separate actions. Only -1 turns the double click off;
  // values without a case, 0 included, send the default command.
  switch (action) {
    case -1: return;
    case 1: SendCommand(32844); return;
    case 2: case 3: case 4: SendCommand(32940); return;
    default: SendCommand(32842); return;
  }
}

void CMainDlg::OnMButtonDown() {
  const auto& c = Config();
  DoMouseAction(engine_.Streaming() ? c.operation.online.mclick : c.operation.offline.mclick);
}

// The press only starts recording; whether it was a gesture, a wheel turn or a request for the
// menu is settled in OnRButtonUp. A left button drag in progress has priority.
void CMainDlg::OnRButtonDown(const QPoint& point) {
  if (inSizeMove_) return;
  if (!Config().detail.board.focus) setFocus();
  gesture_.Begin(Config().operation.shortcuts.movement, {point.x(), point.y()});
  capturing_ = true;
  wheelDuringGesture_ = false;
  StopCursorHideTimer();
}

// The stages run in order of priority and the earlier ones return: a pending frame move, our own
// drag, a gesture, the button box, the full screen bars, and last the border cursor.
void CMainDlg::OnMouseMove(const QPoint& point, Qt::MouseButtons buttons) {
  const auto& c = Config();
  if (TrackFrameMove(mapToGlobal(point), buttons)) return;
  if (inSizeMove_) {
    if (buttons & Qt::LeftButton) {
      TrackMoveSize(mapToGlobal(point));
    } else {
      // The release was missed, so the drag ends here instead of leaving the window tied to the
      // pointer.
      EndMoveSize();
    }
    return;
  }
  if (capturing_) {
    // Once the wheel has turned with the right button held, movement no longer adds to the gesture
    // and its text stays empty.
    if (wheelDuringGesture_) {
      gestureText_.clear();
    } else {
      gesture_.AddPoint({point.x(), point.y()});
      gestureText_.clear();
      // The status bar shows the directions so far, followed by the command's name in brackets
      // when they already match a shortcut.
      if (!gesture_.directions.empty()) {
        gestureText_ = gesture_.ToString();
        const auto& list = c.operation.shortcuts;
        const auto found = list.FindByGesture(gesture_.directions);
        if (found != list.shortcuts.end())
          gestureText_ += L" (" + utl::ShortcutManager::CommandName(found->id) + L")";
      }
    }
    if (status_) {
      status_->gesture = gestureText_;
      status_->update();
    }
    return;
  }
  // Without a title bar to use, the box pops up when the pointer reaches the top right corner of
  // the video frame.
  const bool noTitle = global_.fullScreen || global_.ownMaximized || !c.window.show.frame || !c.window.show.title;
  if (noTitle && frame_ && box_) {
    const QPoint topRight = frame_->mapTo(this, QPoint(frame_->width(), 0));
    // Three buttons wide and one high. With a kButton of 20 and the frame's right edge at 640, it
    // covers x from 580 to 639.
    const QRect area(topRight.x() - 3 * CBoxDlg::kButton, topRight.y(), 3 * CBoxDlg::kButton, CBoxDlg::kButton);
    if (area.contains(point)) {
      box_->move(mapToGlobal(area.topLeft()));
      box_->ShowPopup(true);
      StopCursorHideTimer();
      return;
    }
  }
  if (box_ && box_->isVisible()) box_->hide();
  if (global_.fullScreen) {
    const int bars = subpane_ ? subpane_->SeekBar().BarHeight() + (status_ ? status_->BarHeight() : 0) : 0;
    // The larger of the two heights is used, so the strip is at least as high as the seek and
    // status bars together. At a height of 1080 and bars of 40 it begins at y 1040.
    const bool inStrip = point.y() >= height() - std::max(bars, BarsHeight());
    if (c.window.fullscreen.hide && subpane_) {
      if (subpane_->isHidden() && inStrip) {
        subpane_->show();
        if (c.detail.board.focus && bbs_) bbs_->FocusPostEdit();
        // Must follow show() or hide(), because LayoutPanes checks whether the subpane is hidden
        // to decide how much height the video gets.
        LayoutPanes();
        StopCursorHideTimer();
        return;
      }
      if (!subpane_->isHidden() && !inStrip) {
        // The focus leaves the bars before they are hidden, since showing them may have put it in
        // the post edit.
        setFocus();
        subpane_->hide();
        LayoutPanes();
      }
    } else if (inStrip) {
      StopCursorHideTimer();
      return;
    }
    // Movement away from the strip restarts the countdown to hiding the cursor; over the bars the
    // timer stays stopped.
    StartCursorHideTimer();
    return;
  }
  const int zone = BorderZone(*this, frame_, point, c.window.show.frame, c.operation.frame);
  if (zone >= 0) {
    setCursor(CursorOfZone(zone));
  } else {
    unsetCursor();
  }
}

// One of three things follows a right press. A wheel turn ends it with nothing more, drawn
// directions run their command, and a plain click opens the context menu.
void CMainDlg::OnRButtonUp(const QPoint& point) {
  if (inSizeMove_) return;
  if (capturing_) {
    capturing_ = false;
    gestureText_.clear();
    if (status_) {
      status_->gesture = gestureText_;
      status_->update();
    }
    if (wheelDuringGesture_) {
      wheelDuringGesture_ = false;
      return;
    }
    if (!gesture_.directions.empty()) {
      const auto& list = Config().operation.shortcuts;
      const auto found = list.FindByGesture(gesture_.directions);
      // Directions that match no shortcut end quietly, without falling through to the menu.
      if (found != list.shortcuts.end()) SendCommand(static_cast<int>(found->id));
      return;
    }
  }
  StopCursorHideTimer();
  // The menu has the window as its Qt parent, but the unique_ptr deletes it at the end of this
  // call; without that, a menu would pile up on the window for every click.
  std::unique_ptr<QMenu> menu(BuildContextMenu());
  int chosen = 0;
  // When trackMenu is set it takes the place of exec() and has to return the chosen command id,
  // with 0 for no choice.
  if (trackMenu) {
    chosen = trackMenu(*menu);
  } else if (QAction* action = menu->exec(mapToGlobal(point))) {
    chosen = action->data().toInt();
  }
  if (chosen) SendCommand(chosen);
}

void CMainDlg::DoMouseAction(int code) {
  auto& c = Config();
  if (!c.detail.board.focus) setFocus();
  // Only -1 does nothing; a code without a case, 0 included, toggles the mute.
  switch (code) {
    case -1: return;
    case 1: SendCommand(32817); return;
    case 2: SendCommand(32812); return;
    case 3: SendCommand(32818); return;
    case 4: global_.bbsOperator.ScrollView(INT_MAX); return;
    case 5: SendCommand(33130); return;
    case 6:
      c.window.show.edit = !c.window.show.edit;
      // Only the board bar is asked to change, and the window's height follows the difference.
      ShowBarsAndResize(true, false, false);
      return;
    default: SetMute(!c.audio.mute); return;
  }
}

void CMainDlg::DoWheelAction(bool up, int action, bool invert, Qt::KeyboardModifiers mods) {
  const auto& c = Config();
  // flag chooses between the two opposite commands or scroll directions. Turning up without invert
  // gives false, so action 2 scrolls by -step; board.scroll flips that to +step and affects no
  // other action.
  bool flag = up ? invert : !invert;
  if (c.detail.board.scroll && action == 2) flag = !flag;
  // Shift selects the low step and Ctrl the high one; with both held, Shift wins.
  const int level = (mods & Qt::ShiftModifier) ? 1 : (mods & Qt::ControlModifier) ? 2 : 0;
  auto pick = [level](int normal, int low, int high) { return level == 1 ? low : level == 2 ? high : normal; };
  switch (action) {
    case -1: break;  // "なし"
    case 1: SendCommand(flag ? pick(32791, 32794, 32795) : pick(32793, 32796, 32797)); break;
    case 2: {
      const int step = pick(c.operation.scroll.normal, c.operation.scroll.low, c.operation.scroll.high);
      global_.bbsOperator.ScrollView(flag ? step : -step);
      break;
    }
    case 3: SendCommand(flag ? pick(33241, 33247, 33249) : pick(33239, 33243, 33245)); break;
    default: SendCommand(flag ? pick(32785, 32788, 32789) : pick(32783, 32786, 32787)); break;
  }
}

// Returns true when the turn is taken here, false when it is left to the widget under the pointer.
// The online or offline screen action is the starting point, and the area under the pointer may
// replace it.
bool CMainDlg::RouteWheel(QWidget* under, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  if (!under) return false;
  const auto& c = Config();
  const auto& screen = engine_.Streaming() ? c.operation.online : c.operation.offline;
  int action = screen.wheel;
  bool invert = screen.invert;
  auto area = [&](const sl::OperationConfig::AreaMouse& m) {
    // With transfer set, an area keeps no action of its own and the screen's stays in force.
    if (!m.transfer) {
      action = m.wheel;
      invert = m.invert;
    }
  };
  if (boardBrowser && Within(under, boardBrowser())) return false;  // the thread view scrolls itself
  // The post overlay hands its wheel to the bar: it turns as over the bar.
  if ((boardBar && Within(under, boardBar())) || (bbs_ && Within(under, &bbs_->Overlay()))) {
    area(c.operation.bbs);
  } else if (subpane_ && Within(under, &subpane_->SeekBar())) {
    area(c.operation.seek);
  } else if (status_ && Within(under, status_)) {
    area(c.operation.status);
  } else if (under == this || under == box_ || (frame_ && Within(under, frame_)) || Within(under, subpane_)) {
    if (buttons & Qt::RightButton) {
      // Tells OnRButtonUp that the right button was used with the wheel, so its release neither
      // runs a gesture nor opens the menu.
      wheelDuringGesture_ = true;
      gestureText_.clear();
      if (status_) {
        status_->gesture = gestureText_;
        status_->update();
      }
      action = screen.rightWheel;
      invert = screen.rightInvert;
    }
  } else {
    return false;
  }
  // The steps follow the keys held as the wheel turned, as the turn reports them.
  if (delta > 0) DoWheelAction(true, action, invert, modifiers);
  if (delta < 0) DoWheelAction(false, action, invert, modifiers);
  // A delta of 0 sends no action but still counts as handled.
  return true;
}

// BuildContextMenu numbers its entries by position in these filtered lists, not in the settings,
// so both must be rebuilt when the settings change, as ApplyOptions does. With the second of three
// zooms disabled, the third becomes index 1.
void CMainDlg::RefreshWindowLists() {
  zoomEntries_.clear();
  sizeEntries_.clear();
  for (const auto& z : Config().display.zoom)
    if (z.enabled) zoomEntries_.push_back(z);
  for (const auto& s : Config().display.size)
    if (s.enabled) sizeEntries_.push_back(s);
}

// Builds the fixed table first, fills in the dynamic lists, sets the marks, and finally disables
// or removes what does not apply. The caller has to delete the menu.
QMenu* CMainDlg::BuildContextMenu() {
  using qvl::ui::MenuItemSpec;
  const auto& c = Config();
  auto table = player_menu::Popup(player_menu::kMain);
  auto* menu = new QMenu(this);
  qvl::ui::AppendMenuItems(*menu, table, nullptr);
  // The dynamic lists go before their placeholders, which then go.
  auto insertBefore = [&](int placeholder, const std::vector<MenuItemSpec>& items) {
    QAction* at = qvl::ui::FindMenuAction(*menu, placeholder);
    if (!at) return;
    // The placeholder may sit in a submenu, so the menu that holds it is found through the action
    // itself.
    QWidget* owner = at->associatedObjects().isEmpty() ? nullptr : qobject_cast<QWidget*>(at->associatedObjects().front());
    auto* sub = qobject_cast<QMenu*>(owner);
    if (!sub) return;
    for (const auto& item : items) {
      if (item.id == 0) {
        // Every item goes before the same placeholder, which keeps the list in order. An id of 0
        // stands for a separator.
        sub->insertSeparator(at);
        continue;
      }
      auto* a = new QAction(qvl::ui::ToQString(item.text), sub);
      a->setData(item.id);
      // A checked item is made checkable too; the aspect entries set only checked and depend on
      // this.
      a->setCheckable(item.checkable || item.checked);
      a->setChecked(item.checked);
      a->setEnabled(item.enabled);
      sub->insertAction(at, a);
    }
    sub->removeAction(at);
  };
  std::vector<MenuItemSpec> zooms, sizes, aspects, filters;
  // Each list has a block of 100 ids, and the limit keeps one from running into the next: zooms
  // end at 50099 and sizes begin at 50100.
  for (std::size_t i = 0; i < zoomEntries_.size() && i < 100; ++i) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%d%%", zoomEntries_[i].percent);
    zooms.push_back({static_cast<int>(50000 + i), text});
  }
  for (std::size_t i = 0; i < sizeEntries_.size() && i < 100; ++i) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%dx%d", sizeEntries_[i].width, sizeEntries_[i].height);
    sizes.push_back({static_cast<int>(50100 + i), text});
  }
  if (!c.display.aspect.empty()) aspects.push_back(MenuItemSpec::Separator());
  for (std::size_t i = 0; i < c.display.aspect.size() && i < 100; ++i) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%d:%d", c.display.aspect[i].x, c.display.aspect[i].y);
    MenuItemSpec item{static_cast<int>(50200 + i), text};
    // Aspects 0 and 1 are the fixed entries marked below, so the listed ones count from 2. A value
    // of 3 marks index 1, which has id 50201.
    item.checked = c.window.aspect == static_cast<int>(2 + i);
    aspects.push_back(item);
  }
  std::vector<std::pair<std::wstring, bool>> graphFilters;
  // If the callback is unset or fails, the list stays empty and the placeholder is simply removed.
  if (engine_.getFilters && engine_.getFilters(graphFilters)) {
    for (std::size_t i = 0; i < graphFilters.size() && i < 100; ++i) {
      MenuItemSpec item{static_cast<int>(50300 + i), qvl::ui::MenuText(graphFilters[i].first).toStdWString()};
      item.enabled = graphFilters[i].second;
      filters.push_back(item);
    }
  }
  insertBefore(player_menu::kZoomPlaceholder, zooms);
  insertBefore(player_menu::kSizePlaceholder, sizes);
  insertBefore(player_menu::kAspectPlaceholder, aspects);
  insertBefore(player_menu::kFilterPlaceholder, filters);
  auto check = [&](int id, bool on) { qvl::ui::SetMenuChecked(*menu, id, on); };
  const auto& w = c.window;
  check(32850, w.aspect == 0);
  check(32853, w.aspect == 1);
  check(32907, w.show.topmost);
  check(32902, w.show.frame);
  check(32903, w.show.title);
  check(32905, w.show.status);
  check(32904, w.show.seek);
  check(32991, w.show.bbs);
  check(33041, w.show.edit);
  check(33166, w.show.browser);
  // The side numbers do not run in step with the ids, so each is mapped by hand; any value other
  // than 0, 1 or 2 marks 33181.
  qvl::ui::CheckMenuRadio(*menu, 33181, 33185, w.show.side == 0 ? 33185 : w.show.side == 1 ? 33183 : w.show.side == 2 ? 33182 : 33181);
  check(33251, w.title.player);
  check(32960, w.title.size);
  check(32961, w.title.source);
  check(32963, w.status.fps);
  check(32962, w.status.size);
  check(33150, w.status.time);
  check(33148, w.status.play);
  check(32964, w.seekFilename);
  check(33145, w.bbsCounter);
  check(32833, w.ratio.fixed);
  check(33069, w.ratio.play);
  check(32975, w.ratio.height);
  check(33071, w.ratio.inscribe);
  check(33062, w.snap.screen);
  check(33060, w.snap.window);
  check(32967, w.zoom);
  check(32944, w.stop);
  check(32966, w.fullscreen.hide);
  check(33066, w.fullscreen.floating);
  check(33067, w.fullscreen.mouse);
  check(33068, w.fullscreen.topmost);
  check(32957, w.maximize.fullscreen);
  check(32965, w.maximize.taskbar);
  const auto& sc = w.statusChannel;
  check(33004, sc.name);
  check(33005, sc.type);
  check(33006, sc.genre);
  check(33007, sc.comment);
  check(33008, sc.playing);
  check(33009, sc.relay);
  check(32799, c.audio.mute);
  // All three marks are cleared first, so a balance in between, such as 30, leaves none of them
  // set.
  for (int id : {32859, 32861, 32862}) check(id, false);
  if (c.audio.balance == 0) check(32859, true);
  if (c.audio.balance == -100) check(32861, true);
  if (c.audio.balance == 100) check(32862, true);
  // The position in the array is the priority value, so the order matters: priority 2 marks 32895.
  // kModes works the same way for playMode.
  static constexpr int kPriorities[] = {32899, 32897, 32895, 32893, 32891, 32889};
  for (int i = 0; i < 6; ++i) check(kPriorities[i], w.priority == i);
  static constexpr int kModes[] = {32874, 32877, 32879, 32881};
  for (int i = 0; i < 4; ++i) check(kModes[i], c.playMode == i);
  if (!w.show.frame) qvl::ui::SetMenuEnabled(*menu, 32903, false);
  if (!NormalState()) {
    qvl::ui::SetMenuEnabled(*menu, 32902, false);
    qvl::ui::SetMenuEnabled(*menu, 32903, false);
  }
  if (global_.fullScreen && w.fullscreen.topmost) qvl::ui::SetMenuEnabled(*menu, 32811, false);
  if (engine_.Mode() == 2) {
    std::wstring contact;
    GetContactUrl(contact);
    if (contact.empty())
      for (int id : {32923, 32920, 32933}) qvl::ui::SetMenuEnabled(*menu, id, false);
  } else {
    // No channel: the channel, contact, reconnect and disconnect entries go, and the
    // disconnect-and-exit entry.
    const auto actions = menu->actions();
    int channelAt = -1;
    for (int i = 0; i < actions.size(); ++i) {
      // The submenu is located by its title, so this text must stay equal to the one in the menu
      // table.
      if (actions[i]->menu() && actions[i]->text() == QStringLiteral("チャンネル情報表示")) channelAt = i;
    }
    if (channelAt > 0) {
      // Removes up to eight entries, from the one before the submenu to the sixth after it: found
      // at 5, positions 4 to 11 go. The indices hold during the removal because actions is a copy
      // of the list.
      for (int i = channelAt - 1; i < channelAt + 7 && i < actions.size(); ++i) menu->removeAction(actions[i]);
    }
    qvl::ui::RemoveMenuItem(*menu, 32942);
  }
  return menu;
}

void CMainDlg::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) OnLButtonDown(p);
  if (e->button() == Qt::RightButton) OnRButtonDown(p);
  if (e->button() == Qt::MiddleButton) OnMButtonDown();
}

void CMainDlg::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) OnLButtonUp(p);
  if (e->button() == Qt::RightButton) OnRButtonUp(p);
}

void CMainDlg::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(e->position().toPoint());
  // Qt reports the second press of a quick pair as a double click instead of a press, so it is
  // passed on here and fast middle clicks each count.
  if (e->button() == Qt::MiddleButton) OnMButtonDown();
}

// Qt sends moves without a held button only while mouse tracking is on, which the hover stages of
// OnMouseMove need.
void CMainDlg::mouseMoveEvent(QMouseEvent* e) { OnMouseMove(e->position().toPoint(), e->buttons()); }
