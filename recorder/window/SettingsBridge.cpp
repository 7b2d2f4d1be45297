/*
 * Copies settings field by field between the stored form and the struct the window works on.
 * ReadWindowSettings fills far more fields than WriteWindowSettings takes back: a change the
 * window makes to the others, such as the tray, browser or shutdown options, does not reach the
 * store through here. A field the window starts to change itself therefore needs a line in both
 * functions.
 */
#include "recorder/window/SettingsBridge.h"

#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/WindowSettings.h"

void ReadWindowSettings(const qvl::settings::RecorderSettings& s, WindowSettings& w) {
  w.networkBaseHost = s.networkBaseHost;
  w.networkBaseTimeout = s.networkBaseTimeout;
  w.networkBaseSelectUserAgent = s.networkBaseSelectUserAgent;
  w.networkBaseUserAgent = s.networkBaseUserAgent;
  w.peercastBasePath = s.peercastBasePath;
  // On/off settings are compared with 0, so any nonzero number reads as true: a stored 2 gives
  // true. They are not written back below, so the store keeps its 2.
  w.peercastBaseClose = s.peercastBaseClose != 0;
  w.peercastInfoDelete = s.peercastInfoDelete != 0;
  w.browserOtherPath = s.browserOtherPath;
  w.browserOtherUrl = s.browserOtherUrl;
  w.browserBaseDefault = s.browserBaseDefault != 0;
  w.browserBasePath = s.browserBasePath;
  w.downloadFormatFilename = s.downloadFormatFilename;
  w.tasktrayEnable = s.tasktrayEnable != 0;
  w.tasktrayMinimize = s.tasktrayMinimize != 0;
  w.tasktrayClose = s.tasktrayClose != 0;
  w.tasktrayStart = s.tasktrayStart != 0;
  w.rootBoot = s.boot;
  w.shutdownOperationType = s.shutdownOperationType;
  w.shutdownWaitEnable = s.shutdownWaitEnable != 0;
  w.shutdownWaitTime = s.shutdownWaitTime;
  w.notifyBalloonEnable = s.notifyBalloonEnable != 0;
  w.notifyBalloonTimeout = s.notifyBalloonTimeout;
  w.statusTime = s.statusTime;
  w.statusInterval = s.statusInterval;
  w.observeBaseEnable = s.observeBaseEnable != 0;
  w.tabConfigLast = s.tabConfigLast;
  w.menuShowTool = s.menuShowTool != 0;
  w.menuWindowTop = s.menuWindowTop != 0;
  w.tabMainDrag = s.tabMainDrag != 0;
  w.tabMainOrder = s.tabMainOrder;
  w.placement = s.windowPlacement;
  w.listChannelOrder = s.listChannelOrder;
  w.listChannelWidth = s.listChannelWidth;
  w.listDownloadOrder = s.listDownloadOrder;
  w.listDownloadWidth = s.listDownloadWidth;
  w.listFilterOrder = s.listFilterOrder;
  w.listFilterWidth = s.listFilterWidth;
  w.searchHistory = s.searchHistory;
}

void WriteWindowSettings(const WindowSettings& w, qvl::settings::RecorderSettings& s) {
  s.windowPlacement = w.placement;
  // Must follow the struct copy, which would overwrite it: the stored placement then carries the
  // size of the struct, whatever length the window's copy held.
  s.windowPlacement.length = sizeof(qvl::WINDOWPLACEMENT);
  s.tabMainOrder = w.tabMainOrder;
  s.tabConfigLast = w.tabConfigLast;
  s.listChannelOrder = w.listChannelOrder;
  s.listChannelWidth = w.listChannelWidth;
  s.listDownloadOrder = w.listDownloadOrder;
  s.listDownloadWidth = w.listDownloadWidth;
  s.listFilterOrder = w.listFilterOrder;
  s.listFilterWidth = w.listFilterWidth;
  s.searchHistory = w.searchHistory;
}
