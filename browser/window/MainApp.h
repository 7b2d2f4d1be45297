#pragma once

#include <string>
#include <vector>

// The board browser's start: the process-wide services, the settings folder, then the main
// window until it closes. Any number of instances may run.
class CMainApp {
public:
  CMainApp(int argc, char** argv);
  // The exit code once the main window has closed.
  int InitInstance();

  // The environment variable naming a file into which the program writes, each time the thread
  // view has finished writing, the number of posts in its document, and the document itself
  // beside it as <file>.html (a probe for tests and benchmarks that drive the program from outside).
  static constexpr const char* kProbeVariable = "QVLBROWSER_PROBE";

private:
  std::vector<std::wstring> arguments_;
};
