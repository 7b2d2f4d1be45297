// QVLPlayer: one window per launch; it plays what the command line names and ends when the
// window closes.
#include <QApplication>
#include <QTimer>

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <memory>

#include "views/ViewSchemeHandler.h"
#include "platform/file/ProgramFolder.h"
#include "platform/system/KeepAwake.h"
#include "player/engine/DSPlayer.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/PlayerConfig.h"
#include "utl/Mlang.h"
#include "utl/ProgramUtility.h"
#include "player/window/DesktopWiring.h"
#include "player/window/MainDlg.h"
#include "player/window/OptionsWiring.h"
#include "player/window/PlayerWiring.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Window placement, snapping and topmost need X11 (XWayland on a Wayland session).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // The thread view's web engine: its helper processes refuse to start sandboxed as root, and
  // its scheme must be known before the application exists.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ViewSchemeHandler::RegisterScheme();
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("QVLPlayer"));
  utl::InitCommandLine(argc, argv);
  Mlang::GetInstance();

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
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &dialog, [&dialog] { dialog.close(); });
  dialog.onClosed = [&application] { QTimer::singleShot(0, &application, &QApplication::quit); };
  // SIGTERM and SIGHUP close the window as its close button does, so the settings are saved.
  std::unique_ptr<QSocketNotifier> terminate;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    terminate = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(terminate.get(), &QSocketNotifier::activated, &dialog, [&dialog] {
      char byte;
      [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
      dialog.close();
    });
    std::signal(SIGTERM, OnTerminate);
    std::signal(SIGHUP, OnTerminate);
  }
  dialog.OnInitDialog();
  dialog.show();
  application.exec();
  // The engine goes before the window: its video output lives in the window's video frame.
  services.player->release();
  return 0;
}
