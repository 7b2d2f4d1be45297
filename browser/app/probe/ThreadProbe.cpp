// QVLBrowserProbe: the board browser built for the tests and benchmarks that drive it from
// outside; the product has none of this. Each time its thread view has written its last post it
// writes the number of posts in the document to the file named by QVLBROWSER_PROBE (through a
// temporary file, so a reader never sees half a number), and the page itself beside it as
// <file>.html, the page first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "views/BrowserDlg.h"
#include "browser/window/FrameDlg.h"
#include "browser/window/MainApp.h"
#include "browser/window/MainDlg.h"

namespace {

void WriteProbe(const std::string& path, int count, const QString& page) {
  { std::ofstream(path + ".html", std::ios::trunc | std::ios::binary) << page.toStdString(); }
  const std::string temporary = path + ".tmp";
  { std::ofstream(temporary, std::ios::trunc) << count << '\n'; }
  std::rename(temporary.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const char* variable = std::getenv("QVLBROWSER_PROBE");
  const std::string path = variable ? variable : "";
  return CMainApp::Run(argc, argv, [path](CMainDlg& main) {
    if (path.empty()) return;
    CBrowserDlg& view = main.Frame().View();
    auto last = std::make_shared<int>(-1);
    // Told at the end of every render (0), after its last write: nothing to poll.
    view.progress = [&view, path, last, chained = view.progress](int posts) {
      chained(posts);
      if (posts != 0) return;
      view.RunScript(QStringLiteral("[document.querySelectorAll('div[id^=\"res:\"]').length,"
                                    " '<!DOCTYPE html>' + document.documentElement.outerHTML]"),
                     [path, last](const QVariant& value) {
                       const QVariantList answer = value.toList();
                       if (answer.size() != 2 || answer[0].toInt() == *last) return;
                       *last = answer[0].toInt();
                       WriteProbe(path, *last, answer[1].toString());
                     });
    };
  });
}
