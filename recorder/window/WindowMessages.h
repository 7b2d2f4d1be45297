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

// Command ids of the main window (menu 129, accelerators 166, system menu, tray menu 184, tool
// bar, tab menus). Kept as numbers: settings and shortcuts store them.
enum MainWindowCommand : int {
  kCmdDebug1 = 32772,
  kCmdDebug2 = 32774,
  kCmdOptions = 32778,
  kCmdAbout = 32780,
  kCmdRefresh = 32795,
  kCmdAutoRefreshAtStart = 32798,
  kCmdIntervalFirst = 32799,  // .. 32808: refresh interval radio group
  kCmdIntervalLast = 32808,
  kCmdExit = 32851,
  kCmdMarkAllNew = 32910,
  kCmdToggleFavoriteSubTabs = 32960,
  kCmdToggleChannelSubTabs = 32961,
  kCmdDisplaySettings = 32963,
  kCmdNotifyNew = 32971,
  kCmdNotifyFavorite = 32972,
  kCmdClearEnded = 32977,
  kCmdMultilineMain = 33135,
  kCmdMultilineChannel = 33136,
  kCmdMultilineFavorite = 33137,
  kCmdToggleToolBar = 33147,
  kCmdDeleteFirst = 33167,  // .. 33175: ended-channel deletion radio group
  kCmdDeleteLast = 33175,
  kCmdDropFirst = 33191,  // .. 33195: ended-channel judgement radio group
  kCmdDropLast = 33195,
  kCmdChannelSearch = 33234,
  kCmdWebSearch = 33235,
  kCmdSearch = 33238,
  kCmdToggleListHeader = 33242,
  kCmdTopmost = 33255,
  kCmdToggleMenuBar = 33274,
  kCmdSnap = 33277,
  kCmdNotifyFail = 33281,
  kCmdNotifySuccess = 33282,
  kCmdNotificationLog = 33284,
  kCmdFirstRefreshNew = 33286,
  kCmdAutoRefresh = 33384,
  kCmdSortMenu = 33389,
  kCmdTemplateMenu = 33390,
  // Tool bar, its menus and the system menu.
  kCmdToolRefresh = 33375,  // .. 33380: the six tool bar buttons
  kCmdToolNotify = 33376,
  kCmdToolSort = 33377,
  kCmdToolTemplate = 33378,
  kCmdToolView = 33379,
  kCmdToolOption = 33380,
  kCmdSortSettings = 33387,
  kCmdTemplateSettings = 33393,
  kCmdTemplateFirst = 35600,  // .. 35649: the checked templates
  kCmdTemplateLast = 35649,
  kCmdSortFirst = 35700,  // .. 35749: the offered sort entries
  kCmdSortLast = 35749,
  // Channel tab commands the middle button runs.
  kCmdAddToDownloads = 32813,
  kCmdOpenContact = 32814,
  kCmdStartDownload = 32864,
  kCmdOpenContactInBoardBrowser = 32987,
  // main tab strip menu (203)
  kCmdMainTabSettings = 33343,
  kCmdMainTabReset = 33348,
  kCmdMainTabDrag = 33365,
  kCmdMainTabToggleFirst = 35300,  // .. 35349: one per main-tab table entry
  kCmdMainTabToggleLast = 35349,
  // Channel tab: context menu 151, the YP strip's menu 167, search options 152, stop-all menu 222.
  kCmdPlay = 32812,
  kCmdSearchChannelName = 32832,  // .. 32849 with 33009, 33010: the search option flags
  kCmdSearchIcase = 32848,
  kCmdSearchWidth = 32849,
  kCmdOpenChatUrl = 32865,
  kCmdOpenStatsUrl = 32866,
  kCmdDoublePlay = 32867,
  kCmdDoubleAdd = 32868,
  kCmdDoubleStart = 32869,
  kCmdCopyName = 32885,
  kCmdCopyContactUrl = 32886,
  kCmdCopyChatUrl = 32892,
  kCmdCopyStatsUrl = 32893,
  kCmdCopyPlaylistUrl = 32895,
  kCmdCopyDetails = 32896,
  kCmdOpenDownloadFolder = 32898,
  kCmdClearSearchHistory = 32904,
  kCmdNewFilter = 32908,
  kCmdCopyStreamUrl = 32913,
  kCmdCopyDetailsMultiline = 32914,
  kCmdOpenYellowPageUrl = 33004,
  kCmdSearchIgnored = 33009,
  kCmdSearchEnded = 33010,
  kCmdMiddleBoardBrowser = 33016,
  kCmdMiddleContact = 33017,
  kCmdMiddleStart = 33019,
  kCmdMiddleAdd = 33020,
  kCmdToolSettings = 33257,
  kCmdCopyIpAddress = 33266,
  kCmdCopyHostName = 33268,
  kCmdStopRelaysWithoutRelays = 33407,
  kCmdStopRelaysWithoutListeners = 33410,
  kCmdStopAllRelays = 33412,
  kCmdStopIdleRelays = 33414,
  kCmdAddToFilterFirst = 35100,  // .. 35149: add the names to filter (id - 35100)
  kCmdAddToFilterLast = 35149,
  kCmdRunToolFirst = 35200,  // .. 35249: run tool (id - 35200)
  kCmdRunToolLast = 35249,
};

// The entries the main window adds to its system menu (below 0xF000).
enum MainWindowSystemCommand : int {
  kSysMenuBar = 0x100,
  kSysToolBar = 0x110,
  kSysChannelSubTabs = 0x120,
  kSysFavoriteSubTabs = 0x130,
  kSysListHeader = 0x140,
  kSysTopmost = 0x150,
  kSysSnap = 0x160,
  kSysOptions = 0x200,
  kSysDisplaySettings = 0x210,
  kSysNotificationLog = 0x220,
  kSysAbout = 0x230,
  kSysExit = 0x300,
};
