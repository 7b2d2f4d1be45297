// The commands of the real main window on the real engine playing real files: playback and
// sound, the end of a file, the title, the contact address, the start time of the seek bar,
// the window and view commands, the video frame and the caption box, the open dialog, the
// clipboard and the editing keys, the about box.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <sys/resource.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/controls/LayoutCtrl.h"
#include "platform/media/HardwareDecoding.h"
#include "common/controls/VersionDlg.h"
#include "platform/ui/MenuTable.h"
#include "player/engine/PeerCastManager.h"
#include "player/window/BBSDlg.h"
#include "player/window/BoxDlg.h"
#include "player/window/FrameDlg.h"
#include "player/window/OpenFileDlg.h"
#include "player/window/SeekDlg.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"
#include "player/window/board_tests/PlayerWindowRig.h"
#include "testing/desktop/Xdotool.h"

namespace main_dlg_commands_test {

using namespace player_window_rig;
constexpr std::int64_t kMs = 10000;  // 100 ns units

class MainDlgCommands : public PlayerWindowRig {
protected:
  std::wstring Current() const { return global_.currentPath; }
  QSize FrameSize() const { return dialog_->Frame()->size(); }
  bool Position(std::int64_t& position) { return Player().getPosition(position); }
  // The checked state of a context-menu entry as the menu shows it now.
  bool MenuChecked(int id) {
    std::unique_ptr<QMenu> menu(dialog_->BuildContextMenu());
    QAction* action = qvl::ui::FindMenuAction(*menu, id);
    return action && action->isChecked();
  }
  // A folder of three copies of the clip, named so that a logical order differs from a byte order.
  fs::path Folder() {
    const fs::path folder = media_ / "folder";
    fs::create_directories(folder);
    for (const char* name : {"a1.flv", "a2.flv", "a10.flv"})
      if (!fs::exists(folder / name)) fs::copy_file(clip_, folder / name);
    return folder;
  }
  CBoxDlg* Box() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = dynamic_cast<CBoxDlg*>(w)) return box;
    return nullptr;
  }
  void Mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // Pixels of the screen bright enough to be picture, not a black bar.
  static int Lit(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) > 40) ++lit;
    return lit;
  }
  QImage GrabFrame(int top, int height) {
    const QPoint at = dialog_->Frame()->mapToGlobal(QPoint(0, top));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), dialog_->Frame()->width(), height).toImage();
  }
};

TEST_F(MainDlgCommands, PlaybackSoundPriorityAndTheEndOfAFile) {
  const fs::path folder = Folder();
  ASSERT_TRUE(Play(folder / "a2.flv"));
  std::int64_t duration = 0;
  ASSERT_TRUE(ServeEventsUntil([&] { return Player().getDuration(duration) && duration > 0; }));

  // The DXVA2 switch is on by default: the graph log says how the video is decoded.
  const auto entries = LogLines(L"Video Decoding");
  ASSERT_FALSE(entries.empty());
  const bool device = !qvl::media::HardwareDecoding().FindRenderNode().empty();
  const std::wstring decoding = entries.back();
  if (device) {
    EXPECT_TRUE(decoding.find(L"VA-API (") != std::wstring::npos || decoding.find(L"could not be opened") != std::wstring::npos)
        << QString::fromStdWString(decoding).toStdString();
  } else {
    EXPECT_NE(decoding.find(L"software (no VA-API device in /dev/dri)"), std::wstring::npos)
        << QString::fromStdWString(decoding).toStdString();
  }

  // Seeking stays inside the file: past the end it goes to the end, before the start to 0.
  ASSERT_TRUE(UntilTakenOnce([&] { dialog_->SendCommand(32812); }, [&] { return Paused(); }));  // "一時停止"
  const struct {
    std::int64_t from;
    int command;
    std::int64_t expected;
  } seeks[] = {
      {duration - 1000 * kMs, 32795, duration},  // forward 20 s
      {400 * kMs, 32796, 0},                     // back 1 s
      {1000 * kMs, 32791, 6000 * kMs},           // forward 5 s: clamped again
  };
  for (const auto& s : seeks) {
    ASSERT_TRUE(UntilTaken([&] { return Player().seek(s.from); }, [&] {
      std::int64_t p = -1;
      return Position(p) && std::llabs(p - s.from) < 100 * kMs;
    }, 50));
    const std::int64_t expected = std::min(s.expected, duration);
    std::int64_t p = -1;
    EXPECT_TRUE(UntilTakenOnce([&] { dialog_->SendCommand(s.command); },
                               [&] { return Position(p) && std::llabs(p - expected) < 100 * kMs; }))
        << s.command << ": at " << p / kMs << " ms, expected " << expected / kMs;
    EXPECT_LE(p, duration);
  }

  // A shortcut is read with the modifiers held as its key was pressed, whatever the keyboard
  // holds by the time it is read (here nothing: the key comes from this process, not from the X
  // server): Ctrl+Right goes forward 20 s, to the end, where Right alone would go 5 s.
  ASSERT_TRUE(UntilTaken([&] { return Player().seek(400 * kMs); }, [&] {
    std::int64_t p = -1;
    return Position(p) && std::llabs(p - 400 * kMs) < 100 * kMs;
  }, 50));
  std::int64_t p = -1;
  // The first move is the one read: a key the busy engine dropped is pressed again.
  ASSERT_TRUE(UntilTakenOnce([&] { QTest::keyClick(dialog_.get(), Qt::Key_Right, Qt::ControlModifier); },
                             [&] { return Position(p) && std::llabs(p - 400 * kMs) > 100 * kMs; }));
  EXPECT_LT(std::llabs(p - duration), 100 * kMs) << "Ctrl+Right: at " << p / kMs << " ms, expected " << duration / kMs;

  // Balance: the setting and the menu's radio mark.
  for (auto [command, balance] : {std::pair{32861, -100}, std::pair{32862, 100}, std::pair{32859, 0}}) {
    dialog_->SendCommand(command);
    EXPECT_EQ(Live().audio.balance, balance);
    EXPECT_TRUE(MenuChecked(command)) << command;
  }

  // Minimise and mute: the setting stays, the restore takes the pending action away.
  Live().audio.mute = false;
  dialog_->SendCommand(32817);
  EXPECT_EQ(dialog_->pendingRestore, 1);
  EXPECT_FALSE(Live().audio.mute);
  dialog_->showNormal();
  EXPECT_TRUE(ServeEventsUntil([&] { return dialog_->pendingRestore == -1; }));
  dialog_->SendCommand(32799);  // "ミュート"
  EXPECT_TRUE(Live().audio.mute);
  dialog_->SendCommand(32785);  // a volume step ends a mute
  EXPECT_FALSE(Live().audio.mute);

  // The end of a file, each end action from the real handler, and one real end of playback.
  struct End {
    int mode;
    const char* from;
    const char* expected;
  };
  const End ends[] = {
      {2, "a2.flv", "a10.flv"},  // folder play: numbers inside names compare by value
      {2, "a10.flv", "a10.flv"},  // the last file of the folder: it stays
      {3, "a10.flv", "a1.flv"},   // folder loop: round to the first
      {0, "a1.flv", "a1.flv"},
  };
  for (const auto& e : ends) {
    ASSERT_TRUE(Play(folder / e.from));
    Live().playMode = e.mode;
    dialog_->OnPlayerEvent(CMainDlg::kFileEnd);
    EXPECT_EQ(Current(), qvl::file::FromPath(folder / e.expected)) << e.mode << " from " << e.from;
    if (std::string(e.from) != e.expected) {
      ASSERT_TRUE(Ready()) << EngineState();
    }
  }
  ASSERT_TRUE(Play(folder / "a1.flv"));
  Live().playMode = 1;  // repeat: back to the start
  ASSERT_TRUE(UntilTaken([&] { return Player().seek(3000 * kMs); }, [&] {
    std::int64_t p = -1;
    return Position(p) && p >= 2900 * kMs;
  }, 50));
  EXPECT_TRUE(UntilTaken([&] { dialog_->OnPlayerEvent(CMainDlg::kFileEnd); }, [&] {
    std::int64_t p = -1;
    return Position(p) && p < 1000 * kMs;
  }));
  Live().playMode = 2;
  ASSERT_TRUE(Answered([&] { return Player().seek(duration - 1000 * kMs); }));
  EXPECT_TRUE(ServeEventsUntil([&] { return Current() == qvl::file::FromPath(folder / "a2.flv"); })) << "the file's real end";

  // The process priority follows the setting (as a nice value); a lower one is always allowed.
  errno = 0;
  const int before = ::getpriority(PRIO_PROCESS, 0);
  dialog_->SendCommand(32897);  // "通常以下"
  EXPECT_EQ(Live().window.priority, 1);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), std::max(before, 10));
  EXPECT_TRUE(MenuChecked(32897));
  dialog_->SendCommand(32895);  // "通常": back where a raise is allowed
  EXPECT_EQ(Live().window.priority, 2);
}

TEST_F(MainDlgCommands, TitleContactAndTheSeekBarsStartTime) {
  const fs::path dated = media_ / "20240910_072221.flv";
  fs::copy_file(clip_, dated);
  ASSERT_TRUE(Play(dated));

  // Title: the file's name, the sizes as asked, the player's name.
  const struct {
    int command;  // the option toggled first, 0 none
    std::wstring expected;
  } titles[] = {
      {0, L"20240910_072221.flv"},
      {32961, L"20240910_072221.flv (320x240)"},  // source size
      {33251, L"20240910_072221.flv (320x240) - QVLPlayer"},
  };
  for (const auto& t : titles) {
    if (t.command) dialog_->SendCommand(t.command);
    EXPECT_EQ(dialog_->windowTitle().toStdWString(), t.expected);
  }
  dialog_->SendCommand(32960);  // the display size as well
  qvl::RECT shown;
  dialog_->GetVideoRect(shown);
  EXPECT_EQ(dialog_->windowTitle().toStdWString(),
            L"20240910_072221.flv (" + std::to_wstring(shown.Width()) + L"x" + std::to_wstring(shown.Height()) +
                L"/320x240) - QVLPlayer");
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(dated), L"テスト配信", L"", false, false));
  ASSERT_TRUE(Ready());
  EXPECT_EQ(dialog_->windowTitle().toStdWString().rfind(L"テスト配信 (", 0), 0u);

  // The seek bar's start time: none, the file's own time, or the date in its name.
  auto& seek = dialog_->Subpane()->SeekBar();
  Live().display.datetime.type = 2;
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(dated), L"", L"", false, false));
  ASSERT_TRUE(Ready());
  EXPECT_EQ(seek.fileName, L"20240910_072221.flv");
  EXPECT_EQ(boost::posix_time::to_iso_string(seek.startTime), "20240910T072221");
  Live().display.datetime.type = 1;
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(clip_), L"", L"", false, false));
  ASSERT_TRUE(Ready());
  EXPECT_FALSE(seek.startTime.is_not_a_date_time());
  EXPECT_EQ(seek.fileName, L"clip.flv");
  Live().display.datetime.type = 2;
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(clip_), L"", L"", false, false));  // no date in the name
  ASSERT_TRUE(Ready());
  EXPECT_TRUE(seek.startTime.is_not_a_date_time());

  // The contact address: the board's own when it moved on and the option says so, else the
  // channel's, else the one given with the address.
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(clip_), L"", L"http://given.example/test/read.cgi/b/1/", false, false));
  ASSERT_TRUE(Ready());
  network::ChannelInfo info;
  const struct {
    bool change;
    std::wstring board, channel;
    bool hasInfo;
    std::wstring expected;
  } contacts[] = {
      {false, L"http://board.example/b/", L"http://channel.example/", true, L"http://channel.example/"},
      {true, L"http://board.example/b/", L"http://channel.example/", true, L"http://board.example/b/"},
      {true, L"", L"http://channel.example/", true, L"http://channel.example/"},
      {false, L"", L"", false, L"http://given.example/test/read.cgi/b/1/"},
  };
  for (const auto& c : contacts) {
    Live().detail.board.change = c.change;
    global_.bbsOperator.currentUrl.Set(c.board);
    info.url = c.channel;
    if (c.hasInfo) {
      services_->peercast->info.Set(info);
    } else {
      services_->peercast->info.Reset();
    }
    std::wstring url;
    dialog_->GetContactUrl(url);
    EXPECT_EQ(url, c.expected);
  }
}

TEST_F(MainDlgCommands, WindowAndViewCommandsTheVideoFrameAndTheCaptionBox) {
  ASSERT_TRUE(Play(clip_));
  auto& c = Live();
  c.display.zoom = {{true, 50}, {false, 75}, {true, 150}};
  c.display.size = {{true, 400, 300}};
  c.display.aspect = {{16, 9}, {4, 3}};
  dialog_->RefreshWindowLists();

  // Zoom, size and 100 %: the video area, whatever the bars.
  const struct {
    int command;
    QSize frame;
  } sizes[] = {
      {50001, {480, 360}},  // the second enabled zoom entry, 150 %
      {50002, {480, 360}},  // past the enabled entries: nothing
      {50100, {400, 300}},
      {33239, {432, 324}},  // a step of 10 % of the video's own size
      {32940, {320, 240}},
  };
  for (const auto& s : sizes) {
    dialog_->SendCommand(s.command);
    EXPECT_TRUE(ServeEventsUntil([&] { return FrameSize() == s.frame; }))
        << s.command << ": " << FrameSize().width() << "x" << FrameSize().height();
  }
  // At 100 % already, the double-click action "100%/全画面化" goes to full screen; leaving it
  // ends the cursor-hide timer, so the cursor cannot vanish over the normal window.
  c.operation.offline.ldblclick = 3;
  c.window.fullscreen.mouse = true;
  dialog_->SendCommand(32940);
  EXPECT_TRUE(global_.fullScreen);
  EXPECT_TRUE(dialog_->CursorHideTimerActive());
  dialog_->SendCommand(32842);
  EXPECT_FALSE(global_.fullScreen);
  EXPECT_FALSE(dialog_->CursorHideTimerActive());
  EXPECT_NE(dialog_->cursor().shape(), Qt::BlankCursor);
  EXPECT_TRUE(ServeEventsUntil([&] { return FrameSize() == QSize(320, 240); }));

  // Aspect entries; with the ratio not fixed the window keeps its size and the frame shows the
  // picture between black bars.
  dialog_->SendCommand(32833);  // "サイズ変更時に比率固定" off
  dialog_->SendCommand(50200);  // 16:9
  EXPECT_EQ(c.window.aspect, 2);
  EXPECT_TRUE(MenuChecked(50200));
  qvl::RECT video;
  dialog_->GetVideoRect(video);
  EXPECT_EQ(video, (qvl::RECT{0, 30, 320, 210}));
  EXPECT_TRUE(ServeEventsUntil([&] { return Lit(GrabFrame(0, 25)) == 0 && Lit(GrabFrame(100, 40)) > 1000; }))
      << "bars " << Lit(GrabFrame(0, 25)) << ", picture " << Lit(GrabFrame(100, 40));
  dialog_->SendCommand(50205);  // past the list: nothing
  EXPECT_EQ(c.window.aspect, 2);
  dialog_->SendCommand(32853);
  EXPECT_EQ(c.window.aspect, 1);
  dialog_->SendCommand(32850);
  EXPECT_EQ(c.window.aspect, 0);
  dialog_->SendCommand(32833);

  // Frame and title bar.
  const struct {
    int command;
    bool frame, title;
  } toggles[] = {
      {32902, false, true},
      {32903, false, true},  // no title bar to toggle without the frame
      {32902, true, true},
      {32903, true, false},
      {32903, true, true},
  };
  auto picture = [&] { return ServeEventsUntil([&] { return Lit(GrabFrame(0, FrameSize().height())) > 1000; }); };
  for (const auto& t : toggles) {
    dialog_->SendCommand(t.command);
    EXPECT_EQ(c.window.show.frame, t.frame) << t.command;
    EXPECT_EQ(c.window.show.title, t.title) << t.command;
    EXPECT_EQ(bool(dialog_->windowFlags() & Qt::FramelessWindowHint), !t.frame);
    EXPECT_EQ(bool(dialog_->windowFlags() & Qt::WindowTitleHint), t.frame && t.title);
    EXPECT_TRUE(picture()) << t.command;
  }
  // The picture stays through every change of the window's frame and band: topmost, the
  // player's own maximise and full screen, each on and off.
  for (int command : {32907, 32907, 32844, 32844, 32842, 32842}) {
    dialog_->SendCommand(command);
    EXPECT_TRUE(picture()) << command << " after " << (global_.fullScreen || global_.ownMaximized ? "entering" : "leaving");
  }
  EXPECT_FALSE(c.window.show.topmost);

  // The side of the embedded thread view.
  for (auto [command, side] : {std::pair{33183, 1}, std::pair{33182, 2}, std::pair{33185, 0}, std::pair{33181, 3}}) {
    dialog_->SendCommand(command);
    EXPECT_EQ(c.window.show.side, side);
    EXPECT_EQ(dialog_->Layout()->side, side);
  }

  // The video frame hands the mouse on: a right drag over it is a gesture of the window, the
  // middle button its middle-click action ("一時停止" for a file).
  QWidget* frame = dialog_->Frame();
  int menus = 0;
  dialog_->trackMenu = [&](QMenu&) {
    ++menus;
    return 0;
  };
  const QPoint middle(frame->width() / 2, frame->height() / 2);
  Mouse(frame, QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
  for (int step = 1; step <= 4; ++step)
    Mouse(frame, QEvent::MouseMove, middle - QPoint(12 * step, 0), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(dialog_->GestureText().substr(0, 1), L"←");
  Mouse(frame, QEvent::MouseButtonRelease, middle - QPoint(48, 0), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(menus, 0);  // a gesture, not a click
  ASSERT_TRUE(Player().isPlaying());
  EXPECT_TRUE(UntilTakenOnce([&] { Mouse(frame, QEvent::MouseButtonPress, middle, Qt::MiddleButton, Qt::MiddleButton); },
                             [&] { return Paused(); }));

  // The caption box comes over the video's top-right corner while the window shows no title.
  dialog_->SendCommand(32902);
  CBoxDlg* box = Box();
  ASSERT_NE(box, nullptr);
  Mouse(frame, QEvent::MouseMove, QPoint(frame->width() - 10, 5), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->geometry(), QRect(frame->mapToGlobal(QPoint(frame->width() - 72, 0)), QSize(72, 24)));
  // Its middle button is the window's middle-click action: playback again.
  EXPECT_TRUE(UntilTakenOnce([&] { Mouse(box, QEvent::MouseButtonPress, QPoint(30, 10), Qt::MiddleButton, Qt::MiddleButton); },
                             [&] { return Player().isPlaying(); }));
  // Its maximise button is the player's own maximise; a move away hides it.
  box->show();
  Mouse(box, QEvent::MouseButtonPress, QPoint(30, 10), Qt::LeftButton, Qt::LeftButton);
  Mouse(box, QEvent::MouseButtonRelease, QPoint(30, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(global_.ownMaximized);
  dialog_->SendCommand(32844);
  EXPECT_FALSE(global_.ownMaximized);
  Mouse(frame, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(box->isVisible());
  dialog_->SendCommand(32902);

  // The wheel over the video: "なし" does nothing, "音量変更" steps the volume.
  c.audio.volume = 40;
  for (auto [action, volume] : {std::pair{-1, 40}, std::pair{0, 45}}) {
    c.operation.offline.wheel = action;
    EXPECT_TRUE(dialog_->RouteWheel(frame, 120, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(c.audio.volume, volume) << action;
  }
}

TEST_F(MainDlgCommands, OpenDialogClipboardTheEditingKeysAndTheAboutBox) {
  ASSERT_TRUE(Play(clip_));
  const fs::path other = media_ / "other.flv";
  fs::copy_file(clip_, other);

  // The open dialog starts on the current address; Cancel keeps the playback and the new width.
  std::wstring shown;
  ASSERT_TRUE(RunModal([&] { dialog_->SendCommand(32926); }, [&](QWidget& w) {
    auto& open = dynamic_cast<COpenFileDlg&>(w);
    shown = open.Edit()->text().toStdWString();
    open.resize(700, open.QDialog::height());
    open.reject();
  }));
  EXPECT_EQ(shown, qvl::file::FromPath(clip_));
  EXPECT_EQ(Current(), qvl::file::FromPath(clip_));
  EXPECT_EQ(Live().dialog.file.width, 700);
  ASSERT_TRUE(RunModal([&] { dialog_->SendCommand(32926); }, [&](QWidget& w) {
    auto& open = dynamic_cast<COpenFileDlg&>(w);
    open.Edit()->setText(QString::fromStdWString(qvl::file::FromPath(other)));
    open.accept();
  }));
  EXPECT_EQ(Current(), qvl::file::FromPath(other));
  ASSERT_TRUE(Ready());

  // The clipboard: its text opened as it is, the current address copied; a picture opens nothing.
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QString::fromStdWString(qvl::file::FromPath(clip_)));
  dialog_->SendCommand(32929);
  EXPECT_EQ(Current(), qvl::file::FromPath(clip_));
  ASSERT_TRUE(Ready());
  clipboard->setText(QStringLiteral("x"));
  dialog_->SendCommand(32931);
  EXPECT_EQ(clipboard->text().toStdWString(), qvl::file::FromPath(clip_));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  clipboard->setImage(picture);
  dialog_->SendCommand(32929);
  EXPECT_EQ(Current(), qvl::file::FromPath(clip_));

  // Keys as the X server has them (xdotool's XTEST), since the window reads the held modifiers
  // from the server. In the post box the editing keys edit; outside a text box Ctrl+V is
  // "クリップボードから開く".
  if (std::system("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  const std::wstring stream = StreamAddress();
  ASSERT_TRUE(dialog_->OpenStream(stream, L"", L"", false, false));
  ASSERT_TRUE(Ready());
  dialog_->SendCommand(33041);  // "書き込み欄表示"
  CIMEEdit& box = dialog_->BoardBar()->PostBox();
  ASSERT_TRUE(ServeEventsUntil([&] { return box.isVisible() && box.isEnabled(); }));
  const std::string window = std::to_string(dialog_->winId());
  const qvl::testing::Xdotool keyboard;
  auto xdotool = [&](const std::string& arguments) { ASSERT_TRUE(keyboard.Do("windowfocus " + window + " " + arguments)); };
  xdotool("key shift");  // the window has the server's focus
  ASSERT_TRUE(ServeEventsUntil([&] { return dialog_->isActiveWindow(); }));
  box.setFocus();
  ASSERT_TRUE(ServeEventsUntil([&] { return box.hasFocus(); }));
  const QString pasted = QString::fromStdWString(qvl::file::FromPath(other));
  clipboard->setText(pasted);
  // Ctrl is held until the window has seen the keys: it reads the held keys when it handles one.
  auto withCtrl = [&](const std::string& keys, const std::function<bool()>& done) {
    xdotool("keydown ctrl key " + keys);
    const bool handled = ServeEventsUntil(done);
    xdotool("keyup ctrl");
    return handled;
  };
  const struct {
    const char* keys;
    QString text;
  } edits[] = {
      {"v", pasted},
      {"a x", QString()},
      {"z", pasted},
      {"a c v v", pasted + pasted},
  };
  for (const auto& e : edits) {
    EXPECT_TRUE(withCtrl(e.keys, [&] { return box.toPlainText() == e.text; }))
        << "ctrl+" << e.keys << ": " << box.toPlainText().toStdString();
  }
  EXPECT_EQ(clipboard->text(), pasted);
  EXPECT_EQ(Current(), stream) << "a paste into the post box opened the clipboard";
  box.clear();
  dialog_->setFocus();
  ASSERT_TRUE(ServeEventsUntil([&] { return dialog_->hasFocus(); }));
  // Left, the post box asks for Latin input: the input method's own state is not there to keep.
  EXPECT_TRUE(box.inputMethodHints().testFlag(Qt::ImhPreferLatin));
  EXPECT_TRUE(withCtrl("v", [&] { return Current() == qvl::file::FromPath(other); }));

  // The about box names the program and its version.
  QStringList texts;
  ASSERT_TRUE(RunModal([&] { dialog_->SendCommand(32935); }, [&](QWidget& w) {
    auto& about = dynamic_cast<CVersionDlg&>(w);
    texts << about.windowTitle();
    for (QLabel* label : about.findChildren<QLabel*>())
      if (label->isVisibleTo(&about)) texts << label->text();
    about.accept();
  }));
  EXPECT_TRUE(texts.contains(QStringLiteral("バージョン情報")));
  EXPECT_TRUE(texts.contains(QString::fromWCharArray(CVersionDlg::kPlayerName))) << texts.join(u'|').toStdString();
}

// A file that is gone since (a recent entry's, moved or deleted), opened while nothing plays and
// while a file plays: the status bar names it and says it was not found, and nothing plays.
TEST_F(MainDlgCommands, AFileThatIsGoneIsSaidSoInTheStatusBarAndNothingPlays) {
  const fs::path gone = media_ / "録画 テスト.flv";
  CStatusDlg* status = dialog_->StatusBar();
  const auto said = [&] { return status->Painter().TextsOf(status->title, dialog_->statusValues())[StatusPainter::kState]; };
  const std::wstring expected = L"ファイルが見つかりません: 録画 テスト.flv ";
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "while a file plays" : "while nothing plays");
    if (playing) {
      ASSERT_TRUE(Play(clip_));
    }
    ASSERT_TRUE(UntilTaken([&] { return dialog_->OpenStream(qvl::file::FromPath(gone), L"", L"", false, false); },
                           [&] { return said() == expected; }, 5))
        << qvl::text::ToUtf8(said()) << "; " << EngineState();
    EXPECT_FALSE(Player().isPlaying());
    std::int64_t position = 0;
    EXPECT_FALSE(Player().getPosition(position));
  }
  // A file there again plays, and the text gives way.
  ASSERT_TRUE(Play(clip_));
  EXPECT_TRUE(ServeEventsUntil([&] { return said() != expected; })) << qvl::text::ToUtf8(said());
}

}  // namespace main_dlg_commands_test
