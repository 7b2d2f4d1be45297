#pragma once

// The player's main window as the program builds it (real engine, the program's wiring of the
// window and of the option dialog), for the tests that drive its commands and its option pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "views/tests/ViewTestApp.h"
#include "player/engine/DSPlayer.h"
#include "player/options/OptionDlg.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/PlayerConfig.h"
#include "player/window/MainDlg.h"
#include "player/window/OptionsWiring.h"
#include "player/window/PlayerWiring.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/qt/ServeEventsUntil.h"

namespace player_window_rig {

namespace fs = std::filesystem;

// Runs open(), which shows a modal dialog, and drives that dialog with drive() once it is up;
// drive() ends it. A dialog that drive() left open is rejected after the bound.
inline bool RunModal(const std::function<void()>& open, const std::function<void(QWidget& dialog)>& drive,
                     int boundMs = 30000) {
  bool driven = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (!driven) {
      driven = true;
      drive(*modal);
    } else if (clock.elapsed() > boundMs) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  poll.start();
  open();
  return driven;
}

// A path as the window's wide text (UTF-8 both ways, whatever the locale).

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The named page of the option dialog, shown as a click in the tree shows it.
template <class Page>
Page& ShowPage(COptionDlg& options, const std::wstring& name) {
  for (const auto& entry : options.Pages()) {
    if (entry.name == name) {
      options.Tree()->setCurrentItem(entry.item);
      return dynamic_cast<Page&>(*entry.page);
    }
  }
  throw std::runtime_error("no such page");
}

class PlayerWindowRig : public ::testing::Test {
protected:
  PlayerWindowRig() : PlayerWindowRig(dsp::BuilderParts::Defaults()) {}
  // parts: what the engine's builders make, for a fixture that puts its own renderer in.
  explicit PlayerWindowRig(dsp::BuilderParts parts) : global_(std::move(parts)) {}

  void SetUp() override {
    ViewTestApp();
    if (!QGuiApplication::primaryScreen()) GTEST_SKIP() << "no screen";
    fs::create_directories(folder_);
    fs::create_directories(media_);
    const fs::path made = qvl::testing::MakeFlv({.seconds = 20, .size = "320x240"});
    ASSERT_FALSE(made.empty());
    clip_ = media_ / "clip.flv";
    fs::copy_file(made, clip_);
    global_.programFolder.folder = folder_;
    const char* source = std::getenv("QVL_SOURCE_DIR");
    global_.programFolder.resources = fs::path(source ? source : ".") / "board";  // skin/
    services_ = std::make_unique<PlayerServices>(global_);
    dialog_ = std::make_unique<CMainDlg>(global_, image_, PlayerEngine{});
    dialog_->SetEngine(MakePlayerEngine(*services_, *dialog_));
    WirePlayerWindow(global_, image_, *services_, *dialog_);
    WireOptions(global_, *services_, *dialog_);
    dialog_->OnInitDialog();
    auto& c = global_.config;
    c.window.ratio.play = false;
    c.detail.startRecent = false;
    dialog_->setGeometry(60, 60, 320, 300);
    dialog_->show();
  }
  void TearDown() override {
    if (dialog_) dialog_->close();
    if (services_ && services_->player) services_->player->stop();
    dialog_.reset();
    services_.reset();
  }

  dsp::DSPlayer& Player() { return *services_->player; }
  // Every call into the engine try-locks it and is refused while it is busy (its own threads
  // hold the graph now and then, for long on a loaded machine). A command that says it was
  // refused runs again at once; one that was taken is given the common deadline to show.
  static bool UntilTaken(const std::function<bool()>& command, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries; ++i) {
      if (command() ? ServeEventsUntil(done) : ServeEventsUntil(done, std::chrono::milliseconds(100))) return true;
    }
    return false;
  }
  // A command that does not say whether it was taken and may run twice (a reload, a value
  // set, a dialog ended): run again while its effect does not show, within the common
  // deadline, each time after twice the wait before (a run again may cut short the one before,
  // as a reload does a load).
  static bool UntilTaken(const std::function<void()>& command, const std::function<bool()>& done) {
    return qvl::testing::ServeEventsRepeatingUntil(command, done);
  }
  // A command that must not be taken twice (a toggle, a step from where the picture is): run
  // again only after the common deadline passed without its effect.
  static bool UntilTakenOnce(const std::function<void()>& command, const std::function<bool()>& done) {
    return UntilTaken([&] { command(); return true; }, done, 5);
  }
  // A read of the engine that may be refused: asked again until it answers.
  static bool Answered(const std::function<bool()>& read) { return ServeEventsUntil(read); }
  // The engine answers that the picture is paused: a refused read, which isPlaying() also
  // gives as false, is no answer.
  bool Paused() {
    qvl::media::FilterState state{};
    return Player().getState(state) && state == qvl::media::FilterState::Paused;
  }
  sl::PlayerConfig& Live() { return global_.config; }
  // The picture's adjustment as the engine has it, asked again while the engine is busy.
  dsp::VideoControl Picture() {
    dsp::VideoControl v;
    EXPECT_TRUE(Answered([&] { return Player().getProcAmp(v); }));
    return v;
  }
  // The options command, with drive() working the dialog until it ends it.
  void Options(const std::function<void(COptionDlg&)>& drive) {
    ASSERT_TRUE(RunModal([&] { dialog_->SendCommand(33023); },
                         [&](QWidget& w) { drive(dynamic_cast<COptionDlg&>(w)); }));
  }
  // Opens a file and waits until it plays.
  ::testing::AssertionResult Play(const fs::path& file) {
    if (!dialog_->OpenStream(qvl::file::FromPath(file), L"", L"", false, false))
      return ::testing::AssertionFailure() << "the window did not open " << file.filename().string();
    if (!Ready()) return ::testing::AssertionFailure() << file.filename().string() << " never played; " << EngineState();
    return ::testing::AssertionSuccess();
  }
  // What the engine says of itself and the graph log's last entries, for a failure's message.
  std::string EngineState() {
    std::wstring status;
    Player().status.Get(status);
    std::string text = "status \"" + qvl::text::ToUtf8(status) + "\", playing " + (Player().isPlaying() ? "yes" : "no") + ", log:";
    for (std::size_t i = log_.size() > 6 ? log_.size() - 6 : 0; i < log_.size(); ++i) text += "\n  " + qvl::text::ToUtf8(log_[i].text);
    return text;
  }
  // Waits until what was opened last has been built (the graph log's last word on a build) and
  // plays with its picture: a window call to an engine that is still building is refused, as
  // every window call is. The log's entries are kept in log_.
  bool Ready() {
    bool built = false;
    return ServeEventsUntil([&] {
      const std::size_t seen = log_.size();
      global_.log.TakeMatching(log_, [](const utl::Log&) { return true; });
      for (std::size_t i = seen; i < log_.size(); ++i)
        built = built || (log_[i].text.find(L"GraphManager::render") != std::wstring::npos &&
                          log_[i].text.find(L"(Exit)") != std::wstring::npos);
      qvl::media::VideoSize size;
      dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
      return built && Player().getVideoSize(size) && size.cx > 0 && Player().getProcAmpRanges(ranges) &&
             Player().isPlaying();
    });
  }
  // The entries of the graph log so far that hold the text.
  std::vector<std::wstring> LogLines(const std::wstring& text) const {
    std::vector<std::wstring> lines;
    for (const auto& entry : log_)
      if (entry.text.find(text) != std::wstring::npos) lines.push_back(entry.text);
    return lines;
  }
  std::string SettingsFile() const { return ReadText(folder_ / "QVLPlayer.xml"); }
  // A plain stream address (mode 1) that sends the clip as a live relay does.
  std::wstring StreamAddress() {
    qvl::testing::StandInNode::Channel channel;
    channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(clip_), 0);
    channel.bytesPerSecond = channel.stream.size() / 20 + 1;
    const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
    node_.AddChannel(id, channel);
    return qvl::text::FromUtf8(node_.StreamUrl(id));
  }

  std::vector<utl::Log> log_;
  qvl::testing::StandInNode node_;
  qvl::testing::TempDir dir_;
  // Japanese folder names, as our users unpack the player and keep their videos.
  fs::path folder_ = dir_.path() / "テスト" / "番組";
  fs::path media_ = dir_.path() / "動画";
  fs::path clip_;
  gl::GlobalValues global_;
  sl::PlayerConfig image_;
  std::unique_ptr<PlayerServices> services_;
  std::unique_ptr<CMainDlg> dialog_;
};

}  // namespace player_window_rig
