// The main window's command handlers: playback and sound, window and view, channel and board.
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "platform/file/PathText.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ScreenRect.h"
#include "player/engine/SnapshotFileName.h"
#include "common/controls/LayoutCtrl.h"
#include "common/controls/LogDlg.h"
#include "player/settings/GlobalValues.h"
#include "utl/ProgramUtility.h"
#include "player/window/WindowFrame.h"
#include "player/window/BoxDlg.h"
#include "player/window/FilterPageDlg.h"
#include "player/window/FrameDlg.h"
#include "player/window/MainDlg.h"
#include "player/window/SeekDlg.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"

// Handlers run long after this method, so they look up the engine's functions and the window's
// parts when called and test those that may be unset.
void CMainDlg::RegisterCommands() {
  auto& on = commands;
  // Many handlers keep references or pointers into this configuration. It must stay at the same
  // address and be changed in place, or they would write to a dead object.
  auto& c = global_.config;
  // Playback.
  on.On(32778, [this] { OpenStream(global_.currentPath, global_.currentName, global_.currentContact, false, true); });
  on.On(32917, [this] {
    if (engine_.stopAsync) engine_.stopAsync();
  });
  on.On(32775, [this, &c] {
    if (bumpChannel) bumpChannel(c.detail.network.relayManualReconnect);
  });
  on.On(32779, [this, &c] {
    if (stopChannel) stopChannel(c.detail.network.relayManualStop);
  });
  on.On(32812, [this] { TogglePause(); });
  on.On(32817, [this] { MinimizeMute(); });
  on.On(32818, [this] { MinimizePause(); });
  on.On(32944, [this, &c] {
    c.window.stop = !c.window.stop;
    // Switching the option on while nothing plays does not keep the system awake yet; TogglePause
    // looks at the option again when playback resumes.
    if (c.window.stop && engine_.isPlaying && engine_.isPlaying()) {
      StartKeepAwake();
    } else {
      StopKeepAwake();
    }
  });
  on.On(32829, [this] { close(); });
  on.On(32942, [this] {
    // Set before close(), because the closing code runs inside that call and could not see a flag
    // set later.
    disconnectOnClose = true;
    close();
  });
  // Sound.
  on.On(32783, [this, &c] { VolumeStep(c.operation.volume.normal); });
  on.On(32786, [this, &c] { VolumeStep(c.operation.volume.low); });
  on.On(32787, [this, &c] { VolumeStep(c.operation.volume.high); });
  // The configured steps are meant as positive sizes, and the sign given here sets the direction.
  // Seeking, window size and scrolling follow the same pattern.
  on.On(32785, [this, &c] { VolumeStep(-c.operation.volume.normal); });
  on.On(32788, [this, &c] { VolumeStep(-c.operation.volume.low); });
  on.On(32789, [this, &c] { VolumeStep(-c.operation.volume.high); });
  on.On(32799, [this, &c] { SetMute(!c.audio.mute); });
  for (auto [id, balance] : {std::pair{32859, 0}, std::pair{32861, -100}, std::pair{32862, 100}}) {
    on.On(id, [this, &c, balance] {
      // The choice is stored even if the engine offers no balance call.
      c.audio.balance = balance;
      if (engine_.setBalance) engine_.setBalance(balance);
    });
  }
  // Seeking.
  on.On(32791, [this, &c] { Seek(c.operation.seekStep.normal); });
  on.On(32794, [this, &c] { Seek(c.operation.seekStep.low); });
  on.On(32795, [this, &c] { Seek(c.operation.seekStep.high); });
  on.On(32793, [this, &c] { Seek(-c.operation.seekStep.normal); });
  on.On(32796, [this, &c] { Seek(-c.operation.seekStep.low); });
  on.On(32797, [this, &c] { Seek(-c.operation.seekStep.high); });
  // Local files.
  for (auto [id, mode] : {std::pair{32874, 0}, std::pair{32877, 1}, std::pair{32879, 2}, std::pair{32881, 3}})
    on.On(id, [&c, mode] { c.playMode = mode; });
  on.On(32870, [this] { OpenNeighbourFile(false, true); });
  on.On(32871, [this] { OpenNeighbourFile(false, false); });
  on.On(32885, [this] { OpenNeighbourFile(true, true); });
  on.On(32886, [this] { OpenNeighbourFile(true, false); });
  // Priority.
  for (auto [id, priority] : {std::pair{32889, 5}, std::pair{32891, 4}, std::pair{32893, 3}, std::pair{32895, 2},
                              std::pair{32897, 1}, std::pair{32899, 0}})
    on.On(id, [this, priority] { SetPriority(priority); });
  on.On(32809, [this] { Snapshot(); });
  on.On(32811, [this] { OpenSnapshotFolder(); });

  // Window size.
  auto step = [this](int percent) {
    // Size commands do nothing outside the normal window state, where the size is not the user's
    // own to change. The step is a percentage, and a negative one goes the other way.
    if (NormalState()) StepWindowSize(percent);
  };
  on.On(33239, [step, &c] { step(c.operation.zoom.normal); });
  on.On(33243, [step, &c] { step(c.operation.zoom.low); });
  on.On(33245, [step, &c] { step(c.operation.zoom.high); });
  on.On(33241, [step, &c] { step(-c.operation.zoom.normal); });
  on.On(33247, [step, &c] { step(-c.operation.zoom.low); });
  on.On(33249, [step, &c] { step(-c.operation.zoom.high); });
  on.OnRange(50000, 50099, [this](int id) {
    // The id less 50000 is the index into the entries, so 50002 is the third one. The size test
    // ignores ids past the end of the list; the size entries below work the same way.
    const auto i = static_cast<std::size_t>(id - 50000);
    if (NormalState() && i < zoomEntries_.size()) ApplyZoom(zoomEntries_[i].percent);
  });
  on.OnRange(50100, 50199, [this](int id) {
    const auto i = static_cast<std::size_t>(id - 50100);
    if (NormalState() && i < sizeEntries_.size()) SetVideoAreaSize(sizeEntries_[i].width, sizeEntries_[i].height);
  });
  on.On(32940, [this] { Zoom100(); });
  on.OnRange(50300, 50399, [this](int id) {
    if (!engine_.showFilterProperty) return;
    // The engine calls back with the page to show. A frame set from outside takes it over;
    // otherwise a modal dialog shows it, and the callback returns only once that is closed.
    engine_.showFilterProperty(static_cast<std::size_t>(id - 50300), [this](const dsp::FilterPage& page) {
      if (filterPageFrame) {
        filterPageFrame(page);
      } else {
        CFilterPageDlg(page, this).exec();
      }
    });
  });
  // Aspect.
  on.On(32850, [this] { SetAspectChoice(0); });
  on.On(32853, [this] { SetAspectChoice(1); });
  on.OnRange(50200, 50299, [this, &c](int id) {
    // Choices 0 and 1 belong to the two fixed commands above, so configured ratios start at 2. Id
    // 50203 is entry 3 of the list and becomes choice 5, hence 50198 instead of 50200.
    if (static_cast<std::size_t>(id - 50200) < c.display.aspect.size()) SetAspectChoice(id - 50198);
  });
  on.On(32833, [this, &c] {
    c.window.ratio.fixed = !c.window.ratio.fixed;
    ApplyAspect(c.window.ratio.fixed);
  });
  // Plain toggles.
  for (auto [id, flag] : {std::pair{33069, &c.window.ratio.play}, std::pair{32975, &c.window.ratio.height},
                          std::pair{33071, &c.window.ratio.inscribe}, std::pair{33062, &c.window.snap.screen},
                          std::pair{33060, &c.window.snap.window}, std::pair{32957, &c.window.maximize.fullscreen},
                          std::pair{32965, &c.window.maximize.taskbar}, std::pair{32967, &c.window.zoom},
                          std::pair{33045, &c.dialog.bbsSage}})
    on.On(id, [flag] { *flag = !*flag; });
  // Toggles with an effect.
  on.On(32907, [this] { ToggleTopmost(); });
  on.On(32902, [this] { ToggleFrame(); });
  on.On(32903, [this] { ToggleTitle(); });
  // The flag is flipped first, so the layout already sees the new state; the three booleans tell
  // which bar changed.
  auto bars = [this](bool* flag, bool board, bool seek, bool status) {
    *flag = !*flag;
    ShowBarsAndResize(board, seek, status);
  };
  on.On(32905, [bars, &c] { bars(&c.window.show.status, false, false, true); });
  on.On(32904, [bars, &c] { bars(&c.window.show.seek, false, true, false); });
  on.On(32991, [bars, &c] { bars(&c.window.show.bbs, true, false, false); });
  on.On(33041, [bars, &c] { bars(&c.window.show.edit, true, false, false); });
  on.On(33166, [this, &c] {
    c.window.show.browser = !c.window.show.browser;
    if (showBoardBrowser) showBoardBrowser(c.window.show.browser);
  });
  on.On(32966, [this, &c] {
    c.window.fullscreen.hide = !c.window.fullscreen.hide;
    // The option can be changed at any time, but the strip is rearranged for it only in full
    // screen. Elsewhere the value waits for ToggleFullScreen to apply it.
    if (global_.fullScreen) ApplyFullScreenBars();
    LayoutPanes();
  });
  on.On(33066, [this, &c] {
    c.window.fullscreen.floating = !c.window.fullscreen.floating;
    if (global_.fullScreen) ApplyFullScreenBars();
    LayoutPanes();
  });
  on.On(33067, [this, &c] {
    c.window.fullscreen.mouse = !c.window.fullscreen.mouse;
    // Stopped whichever way the option goes, so a hide already counting down under the old setting
    // does not happen.
    StopCursorHideTimer();
  });
  on.On(33068, [this, &c] {
    c.window.fullscreen.topmost = !c.window.fullscreen.topmost;
    if (global_.fullScreen) ApplyWindowFlags();
  });
  for (auto [id, flag] : {std::pair{33251, &c.window.title.player}, std::pair{32960, &c.window.title.size},
                          std::pair{32961, &c.window.title.source}})
    on.On(id, [this, flag] {
      *flag = !*flag;
      UpdateTitle();
    });
  for (auto [id, flag] : {std::pair{32963, &c.window.status.fps}, std::pair{32962, &c.window.status.size},
                          std::pair{33150, &c.window.status.time}, std::pair{33148, &c.window.status.play}})
    on.On(id, [this, flag] {
      *flag = !*flag;
      if (status_) status_->update();
    });
  on.On(32964, [this, &c] {
    c.window.seekFilename = !c.window.seekFilename;
    if (subpane_) subpane_->SeekBar().update();
  });
  on.On(33145, [this, &c] {
    c.window.bbsCounter = !c.window.bbsCounter;
    // Two tests are needed: the function may not be set, and it may return no bar.
    if (boardBar && boardBar()) boardBar()->update();
  });
  // These ids only set the side and never open or hide the view. The pairs must match the radio
  // marks set in BuildBoardMenu.
  for (auto [id, side] : {std::pair{33185, 0}, std::pair{33181, 3}, std::pair{33183, 1}, std::pair{33182, 2}})
    on.On(id, [this, &c, side] {
      c.window.show.side = side;
      if (layout_) {
        layout_->side = side;
        layout_->RecalcLayout();
        layout_->RedrawAll();
      }
    });
  on.On(32842, [this] { ToggleFullScreen(); });
  on.On(32844, [this] { ToggleMaximize(); });

  // Open and copy.
  on.On(32926, [this] {
    // The dialog starts with the current address and edits this copy, so cancelling leaves
    // currentPath as it was.
    std::wstring address = global_.currentPath;
    if (runOpenDialog && runOpenDialog(address)) OpenStream(address, L"", L"", false, false);
  });
  on.On(32929, [this] { OpenFromClipboard(); });
  on.On(32931, [this] { CopyAddress(); });

  // Channel, contact and board.
  on.On(33003, [this] {
    if (updateChannelInfo) updateChannelInfo();
  });
  for (auto [id, flag] : {std::pair{33004, &c.window.statusChannel.name}, std::pair{33005, &c.window.statusChannel.type},
                          std::pair{33006, &c.window.statusChannel.genre}, std::pair{33007, &c.window.statusChannel.comment},
                          std::pair{33008, &c.window.statusChannel.playing}, std::pair{33009, &c.window.statusChannel.relay}})
    on.On(id, [this, flag] {
      *flag = !*flag;
      if (channelTextsChanged) channelTextsChanged();
    });
  // Shared guard of the three contact commands: outside source mode 2 nothing runs. The address is
  // passed on even if it is empty, so a user of it that needs one has to test for that.
  auto contact = [this](auto use) {
    if (engine_.Mode() != 2) return;
    std::wstring url;
    GetContactUrl(url);
    use(url);
  };
  on.On(32920, [this, contact] { contact([this](const std::wstring& url) { OpenInWebBrowser(url); }); });
  on.On(32923, [this, contact, &c] {
    contact([this, &c](const std::wstring& url) {
      if (!url.empty()) processes_.Launch(BoardBrowserPath(c.detail.browser.bbs), url);
    });
  });
  on.On(32933, [contact] { contact([](const std::wstring& url) { qvl::ui::CopyToClipboard(url); }); });
  auto scroll = [this](int n) { global_.bbsOperator.ScrollView(n); };
  on.On(33121, [scroll, &c] { scroll(c.operation.scroll.normal); });
  on.On(33122, [scroll, &c] { scroll(c.operation.scroll.low); });
  on.On(33123, [scroll, &c] { scroll(c.operation.scroll.high); });
  on.On(33124, [scroll, &c] { scroll(-c.operation.scroll.normal); });
  on.On(33127, [scroll, &c] { scroll(-c.operation.scroll.low); });
  on.On(33126, [scroll, &c] { scroll(-c.operation.scroll.high); });
  // A distance longer than any page, so the view runs to its end.
  on.On(33129, [scroll] { scroll(INT_MAX); });
  on.On(33130, [this] { global_.bbsOperator.ToggleAutoReload(); });
  on.On(32938, [this, &c] {
    // The log window is made at first use and then kept; a repeated command opens it only if it is
    // closed.
    if (!log_) log_ = new CLogDlg(global_.log, &c.dialog.log, this);
    if (!log_->IsOpen()) log_->Open();
  });
  on.On(32935, [this] {
    if (runAbout) runAbout();
  });
  on.On(33023, [this] { OnOptions(); });
}

std::wstring CMainDlg::BoardBrowserPath(const std::wstring& configured) const {
  return utl::BoardBrowserProgram(configured, qvl::file::FromPath(global_.programFolder.resources));
}

// ---- Playback and sound ----

void CMainDlg::SetMute(bool mute) {
  // Stored whether or not the engine can mute, so the setting and the status bar agree.
  // MinimizeMute goes round this method on purpose of keeping the stored choice.
  Config().audio.mute = mute;
  if (engine_.setMute) engine_.setMute(mute);
  if (status_) status_->update();
}

// Changing the volume always ends a mute first. The result stays within 0 and 100: 95 with a step
// of 10 gives 100, and 5 with a step of -10 gives 0.
void CMainDlg::VolumeStep(int step) {
  auto& a = Config().audio;
  SetMute(false);
  a.volume = step > 0 ? std::min(a.volume + step, 100) : (a.volume + step > 0 ? a.volume + step : 0);
  if (engine_.setVolume) engine_.setVolume(a.volume);
  if (status_) status_->update();
}

void CMainDlg::Seek(int ms) {
  std::int64_t position = 0, duration = 0;
  // Without both a position and a duration there is no range to stay within, so nothing is sought.
  if (!engine_.getPosition || !engine_.getPosition(position)) return;
  if (!engine_.getDuration || !engine_.getDuration(duration)) return;
  // Milliseconds become units of 100 nanoseconds: 5000 ms is 50,000,000. The cast comes before the
  // multiplication, as a plain int would overflow from about 214,749 ms on.
  const std::int64_t step = static_cast<std::int64_t>(ms) * 10000;
  // The target is held inside the file. At 98 s of 100 s, a step of 5 s ends at 100 s; at 3 s, a
  // step of -5 s ends at 0.
  const std::int64_t target = ms > 0 ? std::min(position + step, duration) : std::max<std::int64_t>(position + step, 0);
  if (engine_.seek) engine_.seek(target);
}

void CMainDlg::TogglePause() {
  if (engine_.togglePause) engine_.togglePause();
  // The state is asked for after the toggle, so this is the new one: playing with the option on
  // keeps the system awake, anything else lets it sleep.
  if (engine_.isPlaying && engine_.isPlaying() && Config().window.stop) {
    StartKeepAwake();
  } else {
    StopKeepAwake();
  }
}

void CMainDlg::MinimizeMute() {
  showMinimized();
  // The engine is muted directly, not through SetMute, so the user's stored mute setting stays
  // unchanged while the window is minimised.
  if (engine_.setMute) engine_.setMute(true);
  // Records which minimise command has something to undo: 1 for the mute, 3 for the pause.
  pendingRestore = 1;
}

void CMainDlg::MinimizePause() {
  showMinimized();
  // Must be read before pausing. A stream that was already paused is then remembered as not
  // playing.
  wasPlaying = engine_.isPlaying && engine_.isPlaying();
  if (wasPlaying && engine_.pause) engine_.pause();
  pendingRestore = 3;
}

void CMainDlg::SetPriority(int priority) {
  // ApplyPriority takes no argument, so the value has to be stored first.
  Config().window.priority = priority;
  ApplyPriority();
}

std::filesystem::path CMainDlg::SnapshotFolder() const {
  // Snapshot and OpenSnapshotFolder both get the folder here, so the one that opens is the one
  // written to.
  return utl::ResolvePathUnder(global_.programFolder.folder, Config().detail.snapshot.folder);
}

void CMainDlg::Snapshot() {
  const auto& s = Config().detail.snapshot;
  const std::filesystem::path folder = SnapshotFolder();
  std::error_code ignored;
  // With an error code given, a failure does not throw, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(folder, ignored);
  // The size stays 0 by 0 unless the picture is wanted as displayed; then it is the size of the
  // video area on screen.
  int w = 0, h = 0;
  if (s.display && frame_) {
    qvl::RECT v = frame_->VideoRect();
    w = v.Width();
    h = v.Height();
  }
  // The engine takes the file as text: a folder whose name is not UTF-8 would be another one.
  const auto file = qvl::file::FromPathExact(folder / qvl::file::ToPath(dsp::MakeSnapshotFileName(s.format)));
  // With no exact text for the path no snapshot is taken, and lastSnapshot_ keeps the earlier
  // name.
  if (!file) return;
  lastSnapshot_ = *file;
  if (engine_.snapshot) engine_.snapshot(lastSnapshot_, s.format, s.jpegQuality, w, h, s.fit);
}

void CMainDlg::OpenSnapshotFolder() {
  // A full-screen window that stays on top would cover the folder window.
  if (global_.fullScreen && Config().window.fullscreen.topmost) return;
  // Our own folder path as the one argument, never through a shell.
  utl::CreateProcessWithArgs(L"/usr/bin/xdg-open", qvl::file::FromPath(SnapshotFolder()));
}

// ---- Window and view ----

void CMainDlg::SetAspectChoice(int aspect) {
  // Stored before ApplyAspect, whose argument only carries the fixed-ratio option and not the
  // choice.
  Config().window.aspect = aspect;
  ApplyAspect(Config().window.ratio.fixed);
}

void CMainDlg::Zoom100() {
  // Each call undoes at most one special state and then returns: the system's maximise, full
  // screen or the window's own maximise. Only a window in none of these goes on to be resized.
  if (isMaximized()) {
    showNormal();
    return;
  }
  if (global_.fullScreen) {
    ToggleFullScreen();
    return;
  }
  if (global_.ownMaximized) {
    ToggleMaximize();
    return;
  }
  int w = 0, h = 0;
  if (!engine_.getVideoSize || !engine_.getVideoSize(w, h) || w <= 0 || h <= 0) return;
  qvl::RECT area{0, 0, w, h}, fitted;
  const auto [x, y] = global_.GetAspectRatio();
  // If fitting fails, the area stays at the plain video size. VideoToWindowRect then turns the
  // video area into the size of the whole window.
  if (utl::FitRectToAspect({x, y}, area, fitted)) area = {0, 0, fitted.Width(), fitted.Height()};
  VideoToWindowRect(area);
  // Already at this size, the command goes on to what the left double click is set to for this
  // kind of source: 3 is full screen and 4 is maximise. Any other setting does nothing.
  if (area.Width() == width() && area.Height() == height()) {
    const auto& c = Config();
    const int action = engine_.Streaming() ? c.operation.online.ldblclick : c.operation.offline.ldblclick;
    if (action == 3) ToggleFullScreen();
    if (action == 4) ToggleMaximize();
    return;
  }
  if (box_) box_->hide();
  resize(area.Width(), area.Height());
}

void CMainDlg::ToggleTopmost() {
  Config().window.show.topmost = !Config().window.show.topmost;
  ApplyWindowFlags();
}

void CMainDlg::ToggleFrame() {
  if (!NormalState()) return;
  Config().window.show.frame = !Config().window.show.frame;
  ApplyWindowFlags();
  LayoutPanes();
}

void CMainDlg::ToggleTitle() {
  // The title bar is part of the frame, so without a frame the command is ignored and the stored
  // choice stays.
  if (!NormalState() || !Config().window.show.frame) return;
  Config().window.show.title = !Config().window.show.title;
  ApplyWindowFlags();
  LayoutPanes();
}

void CMainDlg::ApplyFullScreenBars() {
  if (!subpane_) return;
  const auto& f = Config().window.fullscreen;
  // Floating counts only together with hiding. With hide off the strip is docked and visible; with
  // both on it becomes its own window; with hide alone it is docked and hidden.
  const bool floating = f.hide && f.floating;
  // Docking comes first, as the show() and hide() below are meant for the docked strip.
  if (!floating) SetSubpaneFloating(false);
  if (!f.hide) {
    subpane_->show();
  } else if (floating) {
    SetSubpaneFloating(true);  // shown when the pointer comes near the bottom
  } else {
    subpane_->hide();
  }
}

void CMainDlg::ToggleFullScreen() {
  if (isMaximized()) {
    showNormal();
    return;
  }
  // Own maximise and full screen save the window's place in the same restorePlacement. Leaving one
  // before entering the other keeps the normal place from being overwritten with the enlarged one.
  if (global_.ownMaximized) {
    ToggleMaximize();
    return;
  }
  if (global_.fullScreen) {
    // Cleared first, so that the flags and the layout below are worked out for the normal window.
    global_.fullScreen = false;
    // A floating strip is docked, which also shows it. A docked one may have been hidden by
    // ApplyFullScreenBars and needs showing.
    if (subpane_ && subpane_->isWindow()) {
      SetSubpaneFloating(false);
      if (!Config().detail.board.focus) setFocus();
    } else if (subpane_) {
      subpane_->show();
    }
    ApplyWindowFlags();
    // The place is set after the flags, as changing window flags in Qt can recreate the window;
    // the layout then uses the final size.
    SetWindowRect(global_.restorePlacement.rcNormalPosition);
    LayoutPanes();
    update();
    // A hide the full screen had started would blank the cursor over the normal window.
    StopCursorHideTimer();
    return;
  }
  // The screen under the pointer is taken, even if the window lies on another. This is settled
  // before any state changes, so finding no screen leaves the window as it was.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Must be saved before the flags and geometry change, or the way back would lead to the
  // full-screen rectangle.
  global_.restorePlacement.rcNormalPosition = WindowRect();
  global_.fullScreen = true;
  ApplyFullScreenBars();
  ApplyWindowFlags();
  setGeometry(screen->geometry());
  LayoutPanes();
  update();
  StartCursorHideTimer();
}

void CMainDlg::ToggleMaximize() {
  if (isMaximized()) {
    showNormal();
    return;
  }
  if (global_.fullScreen) {
    ToggleFullScreen();
    return;
  }
  // ownMaximized is the window's own maximise, done by setting its geometry, and is separate from
  // isMaximized(), which the window system reports.
  if (global_.ownMaximized) {
    global_.ownMaximized = false;
    ApplyWindowFlags();
    SetWindowRect(global_.restorePlacement.rcNormalPosition);
  } else {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    global_.restorePlacement.rcNormalPosition = WindowRect();
    global_.ownMaximized = true;
    ApplyWindowFlags();
    // With the option on, the area free of panels is filled; with it off, the whole screen is
    // covered.
    setGeometry(Config().window.maximize.taskbar ? screen->availableGeometry() : screen->geometry());
  }
  if (subpane_) subpane_->show();
  LayoutPanes();
  update();
}

void CMainDlg::OpenFromClipboard() {
  const std::wstring text = qvl::ui::ClipboardText();
  // An empty clipboard is ignored. Other text is opened as an address, with no name or contact.
  if (!text.empty()) OpenStream(text, L"", L"", false, false);
}

void CMainDlg::CopyAddress() { qvl::ui::CopyToClipboard(global_.currentPath); }
