// The yardstick of the board browser's start: a bare QWebEngineView that loads the finished page
// of a thread from a file and reports, through the same probe file, how many posts its document
// holds once loaded. Usage: bench_browser_floor page.html probe-file
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication application(argc, argv);
  const std::string probe = argv[2];
  QWebEngineView view;
  view.resize(480, 640);
  QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view, probe](bool) {
    view.page()->runJavaScript(QStringLiteral("document.querySelectorAll('div[id^=\"res:\"]').length"),
                               [probe](const QVariant& value) {
                                 const std::string temporary = probe + ".tmp";
                                 { std::ofstream(temporary, std::ios::trunc) << value.toInt() << '\n'; }
                                 std::rename(temporary.c_str(), probe.c_str());
                               });
  });
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  view.show();
  return application.exec();
}
