#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"
#include "recorder/channels/BlockList.h"
#include "recorder/channels/PlayerList.h"
#include "recorder/channels/ToolList.h"
#include "recorder/channels/YellowPage.h"

namespace qvl::settings {

class RecorderSettings;

// The settings the option dialog edits, copied out before it runs and back only after OK, so
// the worker threads never see a half-edited list and a cancel changes nothing.
struct OptionValues {
  OptionValues() = default;
  OptionValues(const OptionValues&) = delete;
  OptionValues& operator=(const OptionValues&) = delete;

  static void CopyIn(const RecorderSettings& from, OptionValues& to);
  // Writes every group back; the block list's caches are emptied with its new entries.
  void CopyOut(RecorderSettings& to) const;

  CYellowPage yellowPages;

  int networkBaseSelectUserAgent = 0;
  std::wstring networkBaseUserAgent;
  std::array<std::wstring, 3> builtInUserAgents;  // what selections 0, 1 and 2 send
  BOOL networkGlobalEnableProxy = 0;
  std::wstring networkGlobalProxy;
  int networkBaseTimeout = 0;
  BOOL networkGlobalGzip = 0;
  std::wstring networkBaseHost;
  int networkLocalTimeout = 0;

  std::wstring downloadBasePath;
  BOOL downloadBaseSubFolder = 0;
  std::wstring downloadFormatFilename;
  BOOL downloadFormatUnderbar = 0;
  BOOL downloadFormatFullwidth = 0;
  BOOL downloadLimitDownloadEnable = 0;
  int downloadLimitDownloadMax = 0;
  int downloadLimitRetryMax = 0;
  int downloadLimitRetryInterval = 0;
  BOOL downloadLimitRetryEnableForeach = 0;
  int downloadLimitRetryForeach = 0;
  BOOL downloadLimitRetryStop = 0;
  BOOL downloadDivideEnableDuration = 0;
  int downloadDivideDuration = 0;
  BOOL downloadDivideEnableByteCount = 0;
  int downloadDivideByteCount = 0;

  std::vector<BlockList::CItem> blockList;

  int shutdownOperationType = 0;
  BOOL shutdownWaitEnable = 0;
  int shutdownWaitTime = 0;
  BOOL shutdownFinalizeEnable = 0;
  BOOL shutdownInactiveEnable = 0;
  int shutdownInactiveExecute = 0;
  int shutdownInactiveExpire = 0;

  BOOL notifyAlarmEnable = 0;
  std::wstring notifyAlarmPath;
  BOOL notifyAlarmSystem = 0;
  BOOL notifyYpSuccess = 0;
  BOOL notifyYpFail = 0;
  BOOL notifyBalloonEnable = 0;
  int notifyBalloonTimeout = 0;
  bool balloonTimeOffered = true;  // the desktop lets us choose how long a balloon stays

  std::wstring peercastBasePath;
  BOOL peercastBaseClose = 0;
  BOOL peercastInfoRefresh = 0;
  BOOL peercastInfoDelete = 0;

  CPlayerList players;
  int playerAutoMax = 0;
  CToolList tools;

  BOOL browserBaseDefault = 0;
  std::wstring browserBasePath;
  std::wstring browserOtherPath;
  std::wstring browserOtherUrl;
};

}  // namespace qvl::settings
