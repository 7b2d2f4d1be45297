#pragma once

#include <functional>
#include <string>
#include <vector>

class CMainDlg;

// The board browser's start: the process-wide services, the settings folder, then the main
// window until it closes. Any number of instances may run.
class CMainApp {
public:
  // What runs once the main window is up (a test build watches the window with it).
  using Started = std::function<void(CMainDlg&)>;

  // The whole program: the application object, then InitInstance. The exit code.
  static int Run(int argc, char** argv, const Started& started = {});

  CMainApp(int argc, char** argv);
  // The exit code once the main window has closed. Logout, SIGTERM and SIGHUP close the
  // window as its close button does, so what it keeps is saved.
  int InitInstance(const Started& started = {});

private:
  std::vector<std::wstring> arguments_;
};
