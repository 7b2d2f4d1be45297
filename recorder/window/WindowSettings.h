#pragma once

#include <string>
#include <vector>

#include "platform/types/WinTypes.h"

// The settings the application object and the main window read, named after their element
// path and attribute. A stand-in until the window reads the settings store itself: the loader
// fills it, the window writes placement and state back through MainApp::saveSettings.
struct WindowSettings {
  // network.base
  std::wstring networkBaseHost = L"localhost:7144";
  int networkBaseTimeout = 10000;
  int networkBaseSelectUserAgent = 0;
  std::wstring networkBaseUserAgent;
  // peercast.base, peercast.info
  std::wstring peercastBasePath;
  bool peercastBaseClose = false;
  bool peercastInfoDelete = false;
  // browser.other, browser.base
  std::wstring browserOtherPath = L"QVLPlayer/QVLBrowser";
  std::wstring browserOtherUrl = L".*";
  bool browserBaseDefault = true;
  std::wstring browserBasePath;
  // download.format
  std::wstring downloadFormatFilename = L"$0_$y$m$d_$H$M$S";
  // tasktray
  bool tasktrayEnable = false;
  bool tasktrayMinimize = false;
  bool tasktrayClose = false;
  bool tasktrayStart = false;
  // root boot: the start counter
  int rootBoot = 1;
  // shutdown.operation type
  int shutdownOperationType = 3;
  // shutdown.wait enable, time (minutes of the countdown)
  bool shutdownWaitEnable = true;
  int shutdownWaitTime = 2;
  // notify.balloon
  bool notifyBalloonEnable = false;
  int notifyBalloonTimeout = 10000;
  // status
  int statusTime = 30;
  int statusInterval = 35;
  // observe.base enable
  bool observeBaseEnable = false;
  // menu.show tool, menu.window top, tab.main drag
  bool menuShowTool = true;
  bool menuWindowTop = false;
  bool tabMainDrag = true;
  // tab.config last
  int tabConfigLast = 0;
  // tab.main order: the main tabs' kinds in display order (empty: kind order)
  std::vector<int> tabMainOrder;
  // The main window's placement (show command always restore when applied)
  qvl::WINDOWPLACEMENT placement;
  // list.channel, list.download, list.filter order and width: column order and widths
  std::vector<int> listChannelOrder;
  std::vector<int> listChannelWidth;
  std::vector<int> listDownloadOrder;
  std::vector<int> listDownloadWidth;
  std::vector<int> listFilterOrder;
  std::vector<int> listFilterWidth;
  // Search.txt: the channel search history, newest first as the search box lists it
  std::vector<std::wstring> searchHistory;
};
