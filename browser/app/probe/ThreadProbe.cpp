// QVLBrowserProbe: the board browser built for the tests and benchmarks that drive it from
// outside; the product has none of this. Each time its thread view has written its last post it
// writes the number of posts in the document to the file named by QVLBROWSER_PROBE (through a
// temporary file, so a reader never sees half a number), and the page itself beside it as
// <file>.html, the page first (not with QVLBROWSER_PROBE_PAGE=0: a very large page would weigh
// on what a benchmark measures). On SIGUSR1 it opens the address written in <file>.open, as an
// address typed into its address bar. A thread view that could not load its web view module
// shows why in the window: that text goes to <file>.problem.
#include <QLabel>
#include <QSocketNotifier>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "views/BrowserDlg.h"
#include "browser/window/FrameDlg.h"
#include "browser/window/GlobalValues.h"
#include "browser/window/MainApp.h"
#include "browser/window/MainDlg.h"
#include "testing/qt/FocusTrail.h"
#include "utl/TextUtility.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnOpenSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void WriteProbe(const std::string& path, int count, const QString& page, bool withPage) {
  if (withPage) std::ofstream(path + ".html", std::ios::trunc | std::ios::binary) << page.toStdString();
  const std::string temporary = path + ".tmp";
  { std::ofstream(temporary, std::ios::trunc) << count << '\n'; }
  std::rename(temporary.c_str(), path.c_str());
}

void OpenOnSignal(const std::string& path) {
  if (::pipe(signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [path] {
    char byte = 0;
    if (::read(signalPipe[0], &byte, 1) != 1) return;
    std::ifstream in(path + ".open", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string url = text.str();
    while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
    auto& g = gl::GlobalValues::Get();
    const auto& board = g.config.detail.board;
    g.bbsOperator.Open(utl::ToWide(url), board, board.movableManual);
  });
  struct sigaction action {};
  action.sa_handler = OnOpenSignal;
  ::sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const char* variable = std::getenv("QVLBROWSER_PROBE");
  const std::string path = variable ? variable : "";
  const char* pageSwitch = std::getenv("QVLBROWSER_PROBE_PAGE");
  const bool withPage = !pageSwitch || std::strcmp(pageSwitch, "0") != 0;
  return CMainApp::Run(argc, argv, [path, withPage](CMainDlg& main) {
    qvl::testing::InstallFocusTrail();
    if (path.empty()) return;
    OpenOnSignal(path);
    CBrowserDlg& view = main.Frame().View();
    if (const auto* problem = view.findChild<QLabel*>(QStringLiteral("viewLoadProblem"))) {
      std::ofstream(path + ".problem", std::ios::trunc | std::ios::binary) << problem->text().toStdString();
      return;
    }
    auto last = std::make_shared<int>(-1);
    // Told at the end of every render (0), after its last write: nothing to poll.
    view.progress = [&view, path, last, withPage, chained = view.progress](int posts) {
      chained(posts);
      if (posts != 0) return;
      const QString count = QStringLiteral("document.querySelectorAll('div[id^=\"res:\"]').length");
      view.RunScript(withPage ? QStringLiteral("[%1, '<!DOCTYPE html>' + document.documentElement.outerHTML]").arg(count)
                              : QStringLiteral("[%1, '']").arg(count),
                     [path, last, withPage](const QVariant& value) {
                       const QVariantList answer = value.toList();
                       if (answer.size() != 2 || answer[0].toInt() == *last) return;
                       *last = answer[0].toInt();
                       WriteProbe(path, *last, answer[1].toString(), withPage);
                     });
    };
    // A thread already on hand when the view was made was written before this was attached.
    if (view.Rendered() > 0 && !view.ChunkTimerActive()) view.progress(0);
  });
}
