// QVLPlayer: one window per launch; it plays what the command line names and ends when the
// window closes.
#include <QApplication>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/controls/PrimaryScreenMetrics.h"
#include "platform/file/ProgramFolder.h"
#include "platform/process/HeapTrim.h"
#include "platform/process/Spawn.h"
#include "platform/ui/CaretBlinkTimeout.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/SessionEnd.h"
#include "platform/system/KeepAwake.h"
#include "platform/text/Locale.h"
#include "platform/video/VideoWindow.h"
#include "player/engine/DSPlayer.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/PlayerConfig.h"
#include "utl/Mlang.h"
#include "utl/ProgramUtility.h"
#include "player/window/DesktopLaunch.h"
#include "player/window/DesktopWiring.h"
#include "player/window/MainDlg.h"
#include "player/window/OptionsWiring.h"
#include "player/window/PlayerWiring.h"
#include "views/ViewEngine.h"
#ifdef QVL_TEST_BUILD
#include "testing/qt/FocusTrail.h"
#endif

int main(int argc, char** argv) {
  // The media threads (decoders, splitter, renderers, sound) each took an arena of their own,
  // which kept freed memory resident; two arenas are shared by all without waiting on each other.
  qvl::process::ShareTwoArenas();
  qvl::ui::ProgramStart::BeforeApplication();
  // The thread view's web engine, loaded when the view is first shown: its helper processes
  // refuse to start sandboxed as root, and the GL contexts it shares are asked for now.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ViewEngine::BeforeApplication();
  qvl::video::VideoWindow::BeforeApplication();
  QApplication application(argc, argv);
  // After the application object, which takes the C locale from the environment ("C" when LANG
  // is unset).
  qvl::text::InitGlobalLocale();
  application.setApplicationName(QStringLiteral("QVLPlayer"));
  qvl::ui::ProgramStart::AfterApplication();
  qvl::ui::CaretBlinkTimeout::Install();
  qvl::ui::SetProgramIdentity(QStringLiteral("io.github.quorvel.QVLPlayer"));
#ifdef QVL_TEST_BUILD
  qvl::testing::InstallFocusTrail();
#endif
  // A file manager names the files to open by file: addresses; each file past the first gets a
  // player of its own.
  // A file named from a terminal is found in the folder the player started in, now and later.
  std::error_code here;
  const DesktopLaunch launch = DesktopLaunch::Read({argv, argv + argc}, std::filesystem::current_path(here));
  std::vector<const char*> arguments;
  for (const auto& argument : launch.arguments) arguments.push_back(argument.c_str());
  utl::InitCommandLine(static_cast<int>(arguments.size()), arguments.data());
  if (!launch.others.empty()) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    for (const auto& other : launch.others)
      if (!error) qvl::process::SpawnDetached({self.string(), {other}, {}});
  }
  Mlang::GetInstance();
  // Before the settings are made and read: their fonts and the first window's place (centred on
  // the screen) follow the screen.
  sl::TakePrimaryScreenMetrics();

  // Built before the window and destroyed after it, as the engine and the board operator in it
  // outlive every window.
  static gl::GlobalValues global;
  static sl::PlayerConfig fileImage;
  global.programFolder = qvl::file::ProgramFolder::Find("QVLPlayer");

  PlayerServices services(global);
  qvl::system::KeepAwake awake(QStringLiteral("QVLPlayer"), QStringLiteral("再生中"));
  CMainDlg dialog(global, fileImage, {});
  PlayerEngine engine = MakePlayerEngine(services, dialog);
  BindFilterPages(*services.player, engine);
  dialog.SetEngine(std::move(engine));
  WireKeepAwake(awake, dialog);
  WirePlayerWindow(global, fileImage, services, dialog);
  WireOptions(global, services, dialog);
  dialog.onClosed = [&application] { QTimer::singleShot(0, &application, &QApplication::quit); };
  // Logout, SIGTERM and SIGHUP close the window as its close button does, so the settings are saved.
  qvl::ui::SessionEnd sessionEnd([&dialog] { dialog.close(); });
  dialog.OnInitDialog();
  dialog.show();
  application.exec();
  // The engine goes before the window: its video output lives in the window's video frame.
  services.player->release();
  return 0;
}
