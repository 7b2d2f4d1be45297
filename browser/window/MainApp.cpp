#include "browser/window/MainApp.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "views/BrowserDlg.h"
#include "browser/window/FrameDlg.h"
#include "browser/window/GlobalValues.h"
#include "browser/window/MainDlg.h"
#include "utl/Mlang.h"
#include "utl/ProgramUtility.h"
#include "common/xml/ScreenMetrics.h"
#include "platform/file/ProgramFolder.h"
#include "platform/ui/ScreenRect.h"

namespace {

// Writes the count of rendered posts (and the finished page beside, as <probe>.html) to the probe file, through a temporary file so a reader
// never sees half a number.
void InstallProbe(CMainDlg& main, const std::string& path) {
  auto* timer = new QTimer(&main);
  timer->setInterval(20);
  auto last = std::make_shared<int>(-1);
  auto asking = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, &main, [&main, path, last, asking] {
    CBrowserDlg& view = main.Frame().View();
    std::wstring progress;
    if (*asking || view.Rendered() == 0 || view.GetProgressText(progress) || view.ChunkTimerActive()) return;
    *asking = true;
    view.RunScript(QStringLiteral("[document.querySelectorAll('div[id^=\"res:\"]').length,"
                                  " '<!DOCTYPE html>' + document.documentElement.outerHTML]"),
                   [path, last, asking](const QVariant& value) {
                     *asking = false;
                     const QVariantList answer = value.toList();
                     if (answer.size() != 2) return;
                     const int count = answer[0].toInt();
                     if (count == *last) return;
                     *last = count;
                     // The finished page first, so a reader that sees the count finds the page too.
                     {
                       std::ofstream(path + ".html", std::ios::trunc | std::ios::binary)
                           << answer[1].toString().toStdString();
                     }
                     const std::string temporary = path + ".tmp";
                     { std::ofstream(temporary, std::ios::trunc) << count << '\n'; }
                     std::rename(temporary.c_str(), path.c_str());
                   });
  });
  timer->start();
}

}  // namespace

CMainApp::CMainApp(int argc, char** argv) {
  utl::InitCommandLine(argc, argv);
  for (int i = 1; i < argc; ++i) arguments_.push_back(utl::GetCommandLineArg(i));
}

int CMainApp::InitInstance() {
  Mlang::GetInstance();
  auto& g = gl::GlobalValues::Get();
  g.programFolder = qvl::file::ProgramFolder::Find("QVLBrowser");
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    sl::ScreenMetrics metrics;
    metrics.dpiY = static_cast<int>(screen->logicalDotsPerInchY());
    const QRect desktop = screen->geometry();
    metrics.desktop = qvl::ui::ToRect(desktop);
    sl::SetScreenMetrics(metrics);
  }
  int code = 0;
  {
    CMainDlg main(arguments_);
    main.show();
    if (const char* probe = std::getenv(kProbeVariable); probe && *probe) InstallProbe(main, probe);
    code = QApplication::exec();
  }
  g.bbsOperator.StopAll();
  return code;
}
