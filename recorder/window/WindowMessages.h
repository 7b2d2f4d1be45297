#pragma once

// The messages the recorder's threads post to the main window, as offsets from WM_APP.
enum MainWindowMessage : unsigned {
  kMsgTray = 1,            // tray icon activation
  kMsgRefreshEnded = 9,    // the refresh thread has ended (the close sequence waits for it)
  kMsgStatusText = 10,     // wParam: status pane 0..2 to show again
  kMsgLayout = 12,         // re-lay out the window
  kMsgMonitorEnd = 15,     // the monitor thread reached an end condition
  kMsgDownloadRow = 16,    // wParam: download row to redraw
  kMsgCountsChanged = 17,  // recount and re-caption the tabs
  kMsgShowInstance = 18,   // a second start asks to be shown
  kMsgRefreshDone = 19,    // a refresh published its list
  kMsgCountdownEnd = 20,   // the shutdown countdown's own end
};

// Commands the accelerators and menus of the main window send.
enum MainWindowCommand : int {
  kCmdRefresh = 32795,
  kCmdSearch = 33238,
  kCmdExit = 57665,
};
