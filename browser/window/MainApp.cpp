#include "browser/window/MainApp.h"

#include <QApplication>

#include <unistd.h>

#include "views/ViewEngine.h"
#include "browser/window/GlobalValues.h"
#include "browser/window/MainDlg.h"
#include "utl/Mlang.h"
#include "utl/ProgramUtility.h"
#include "common/controls/PrimaryScreenMetrics.h"
#include "platform/file/ProgramFolder.h"
#include "platform/process/HeapTrim.h"
#include "platform/text/Locale.h"
#include "platform/ui/CaretBlinkTimeout.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/SessionEnd.h"

int CMainApp::Run(int argc, char** argv, const Started& started) {
  // A large thread left for a small one gives its memory back, also what its worker threads freed.
  qvl::process::KeepHeapReturnable();
  // The web engine's helper processes refuse to start sandboxed as root.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ViewEngine::BeforeApplication();  // before the application and any thread (GL contexts, environment)
  qvl::ui::ProgramStart::BeforeApplication();
  QApplication application(argc, argv);
  // After the application object, which takes the C locale from the environment ("C" when LANG
  // is unset).
  qvl::text::InitGlobalLocale();
  application.setApplicationName(QStringLiteral("QVLBrowser"));
  qvl::ui::ProgramStart::AfterApplication();
  qvl::ui::CaretBlinkTimeout::Install();
  // Its icon is decoded meanwhile and set once the thread view's web engine has started (the main
  // window sets it): made here, it held the engine back.
  qvl::ui::DecodeProgramIconAhead();
  qvl::ui::SetDesktopEntry(QStringLiteral("io.github.quorvel.QVLBrowser"));
  CMainApp app(argc, argv);
  return app.InitInstance(started);
}

CMainApp::CMainApp(int argc, char** argv) {
  utl::InitCommandLine(argc, argv);
  for (int i = 1; i < argc; ++i) arguments_.push_back(utl::GetCommandLineArg(i));
}

int CMainApp::InitInstance(const Started& started) {
  Mlang::GetInstance();
  // Before the settings are made: their fonts and the first window's place follow the screen.
  sl::TakePrimaryScreenMetrics();
  auto& g = gl::GlobalValues::Get();
  g.programFolder = qvl::file::ProgramFolder::Find("QVLBrowser");
  int code = 0;
  {
    CMainDlg main(arguments_);
    qvl::ui::SessionEnd sessionEnd([&main] { main.close(); });
    main.show();
    if (started) started(main);
    code = QApplication::exec();
  }
  g.bbsOperator.StopAll();
  return code;
}
