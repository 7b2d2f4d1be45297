// QVLPlayer: one window per launch; it plays what the command line names and ends when the
// window closes.
#include <QApplication>
#include <QTimer>

#include <clocale>

#include "platform/file/ProgramFolder.h"
#include "player/engine/DSPlayer.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/PlayerConfig.h"
#include "common/utl/Mlang.h"
#include "common/utl/ProgramUtility.h"
#include "player/window/MainDlg.h"
#include "player/window/PlayerWiring.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Window placement, snapping and topmost need X11 (XWayland on a Wayland session).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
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
  CMainDlg dialog(global, fileImage, {});
  dialog.SetEngine(MakePlayerEngine(services, dialog));
  WirePlayerWindow(global, services, dialog);
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &dialog, [&dialog] { dialog.close(); });
  dialog.onClosed = [&application] { QTimer::singleShot(0, &application, &QApplication::quit); };
  dialog.OnInitDialog();
  dialog.show();
  application.exec();
  // The engine goes before the window: its video output lives in the window's video frame.
  services.player->stop();
  services.player.reset();
  return 0;
}
