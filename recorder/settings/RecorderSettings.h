#pragma once

#include <array>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "platform/types/WinTypes.h"
#include "recorder/channels/BlockList.h"
#include "recorder/channels/ColumnFormatList.h"
#include "recorder/channels/MainTabTable.h"
#include "recorder/channels/MenuSortItem.h"
#include "recorder/channels/PlayerList.h"
#include "recorder/channels/SearchOptions.h"
#include "recorder/channels/ToolList.h"
#include "recorder/channels/YellowPage.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/settings/ColumnSettingTable.h"
#include "recorder/settings/ListData.h"
#include "recorder/settings/TemplateItem.h"

namespace qvl::settings {

// What the defaults depend on outside the files: where they live and what the desktop offers.
struct SettingsEnvironment {
  std::filesystem::path folder;  // the program folder (settings, default downloads)
  // Where recordings go by default when not into the program folder (the installed form: the
  // videos folder's own folder); empty, the program folder.
  std::filesystem::path recordingFolder;
  LOGFONTW dialogFont;           // the main dialog's own font, the fallback of every font setting
  COLORREF highlightText = RGB(255, 255, 255);
  COLORREF highlight = RGB(0, 120, 215);
  RECT desktop{0, 0, 1920, 1080};
};

struct FontSetting {
  LOGFONTW font;
  int point = 9;
};

// The recorder's settings: the members of Quorvel.xml, Filter.xml, Visual.xml and Search.txt,
// each named after its element path and attribute, with the defaults of their readers. The
// application object owns one. Flat members are written on the user-interface thread only; the
// values that worker threads read are read through Text() or Value() and written through
// SetText(), SetValue() or under LockValues().
class RecorderSettings {
 public:
  static constexpr int kCurrentVersion = 100;
  static constexpr const char* kProfileFile = "Quorvel.xml";
  static constexpr const char* kFilterFile = "Filter.xml";
  static constexpr const char* kVisualFile = "Visual.xml";
  static constexpr const char* kSearchFile = "Search.txt";
  static constexpr const char* kLegacyProfileFile = "Quorvel.ini";
  static constexpr const char* kLegacyFilterFile = "Filter.ini";
  static constexpr const char* kLegacyVisualFile = "Visual.ini";

  explicit RecorderSettings(SettingsEnvironment environment = {});
  RecorderSettings(const RecorderSettings&) = delete;
  RecorderSettings& operator=(const RecorderSettings&) = delete;

  const SettingsEnvironment& Environment() const { return environment_; }
  std::filesystem::path PathOf(const char* file) const { return environment_.folder / file; }

  // Reads every file, or imports the older INI files when Quorvel.xml is missing and Quorvel.ini
  // exists. A file that exists but is damaged is kept as "<name>.bad" and its values start from
  // the defaults.
  void LoadSettings();
  void ReadProfileXml();
  void ReadFilterXml();
  void ReadVisualXml();
  // Each save replaces its file atomically and says whether it was written; a failure leaves
  // the old file as it was. SaveSettings runs all three and is true when all succeeded.
  bool SaveSettings();
  bool SaveProfileXml();  // Quorvel.xml, then Search.txt
  bool SaveFilterXml();
  bool SaveVisualXml();

  // The one-time import of Quorvel.ini, Filter.ini, Visual.ini and Search.txt into these members.
  // Filter.ini and Visual.ini are skipped when their XML file exists: that one is read instead,
  // so an import never puts older values over stored ones. Writes nothing; never fails.
  void ImportIniSettings();
  // Files found damaged by the last load, each now kept beside itself as "<name>.bad".
  std::vector<std::filesystem::path> damagedFiles;

  // Texts read from any thread.
  std::wstring Text(const std::wstring RecorderSettings::*member) const;
  void SetText(std::wstring RecorderSettings::*member, const std::wstring& value);
  // Any other value read from any thread, under the same lock; LockValues() holds it around
  // several that are read or written together (the members are then used directly).
  template <class T>
  T Value(const T RecorderSettings::*member) const {
    std::lock_guard lock(textMutex_);
    return this->*member;
  }
  template <class T>
  void SetValue(T RecorderSettings::*member, const T& value) {
    std::lock_guard lock(textMutex_);
    this->*member = value;
  }
  [[nodiscard]] std::unique_lock<std::mutex> LockValues() const { return std::unique_lock(textMutex_); }

  // Versions: loaded from the files (nothing consults them).
  int profileVersion = kCurrentVersion;
  int filterVersion = kCurrentVersion;
  int visualVersion = kCurrentVersion;

  // ---- Quorvel.xml, in file order ----
  int boot = 0;   // root boot: the start counter, 1 at the first start
  int extra = 0;  // root extra: the hidden debug value
  int tabMainLast = 1;
  BOOL tabMainDrag = 1;
  std::vector<int> tabMainOrder{0, 1, 2, 3, 4, 5, 6, 7, 8};
  int tabConfigLast = 0;
  BOOL shutdownFinalizeEnable = 1;
  BOOL shutdownInactiveEnable = 0;
  int shutdownInactiveExecute = 300;
  int shutdownInactiveExpire = 5;
  BOOL shutdownWaitEnable = 1;
  int shutdownWaitTime = 2;
  int shutdownOperationType = 0;
  WINDOWPLACEMENT windowPlacement;
  CYellowPage yellowPages;
  int networkBaseTimeout = 10000;
  int networkBaseSelectUserAgent = 0;
  std::wstring networkBaseUserAgent;
  std::wstring networkBaseHost = L"localhost:7144";
  BOOL networkGlobalEnableProxy = 0;
  std::wstring networkGlobalProxy = L"localhost:8080";
  BOOL networkGlobalGzip = 1;
  int networkLocalTimeout = 1000;
  std::wstring downloadBasePath;  // the program folder with its trailing separator by default
  BOOL downloadBaseSubFolder = 1;
  std::wstring downloadFormatFilename = L"$0 $Y$M$D $w $h$m$s $x";
  BOOL downloadFormatUnderbar = 0;
  BOOL downloadFormatFullwidth = 1;
  BOOL downloadLimitDownloadEnable = 1;
  int downloadLimitDownloadMax = 10;
  int downloadLimitRetryMax = 10;
  int downloadLimitRetryInterval = 10;
  BOOL downloadLimitRetryEnableForeach = 0;
  int downloadLimitRetryForeach = 5;
  BOOL downloadLimitRetryStop = 1;
  BOOL downloadDivideEnableDuration = 0;
  int downloadDivideDuration = 60;
  BOOL downloadDivideEnableByteCount = 0;
  int downloadDivideByteCount = 4000;
  BlockList blockList;
  std::wstring peercastBasePath;
  BOOL peercastBaseClose = 0;
  BOOL peercastInfoRefresh = 0;
  BOOL peercastInfoDelete = 0;
  CPlayerList players;
  int playerAutoMax = 5;
  CToolList tools;
  std::wstring browserBasePath;
  BOOL browserBaseDefault = 1;
  std::wstring browserOtherPath = L"QVLBrowser/QVLBrowser";
  std::wstring browserOtherUrl = L".*";
  BOOL refreshAutoStart = 0;
  int refreshAutoInterval = 10;
  BOOL refreshFirstNew = 0;
  int refreshDropDrop = 0;
  int refreshDropDelete = 5;
  BOOL observeBaseEnable = 0;
  int observeBaseBegin = 0;
  int observeBaseEnd = 1439;
  BOOL observeBaseAlways = 0;
  SearchOptions search;
  int listSortLastTarget = 0;
  BOOL listSortLastGreater = 0;
  std::array<int, 3> listSortTarget{0, 0, 0};
  std::array<int, 3> listSortGreater{0, 0, 0};
  std::vector<int> listChannelOrder{0, 1, 2, 3, 4, 5, 6};
  std::vector<int> listChannelWidth{100, 300, 60, 40, 40, 40, 30};
  std::vector<int> listDownloadOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  std::vector<int> listDownloadWidth{100, 150, 50, 50, 50, 200, 50, 60, 80, 50, 50, 50, 50, 200, 60, 50, 250, 120};
  std::vector<int> listFilterOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::vector<int> listFilterWidth{30, 100, 200, 100, 100, 50, 100, 100, 50, 50, 100, 100, 100, 100, 100, 100, 100};
  BOOL notifyBaseNew = 0;
  BOOL notifyBaseFavorite = 1;
  BOOL notifyBaseSuccess = 1;
  BOOL notifyBaseFail = 1;
  BOOL notifyAlarmEnable = 0;
  std::wstring notifyAlarmPath;
  BOOL notifyAlarmSystem = 0;
  BOOL notifyYpSuccess = 1;
  BOOL notifyYpFail = 1;
  BOOL notifyBalloonEnable = 0;
  int notifyBalloonTimeout = 10000;
  int operationChannelDouble = 0;
  int operationChannelMiddle = 0;
  int operationDownloadDouble = 1;
  int operationDownloadMiddle = 0;
  // Search.txt
  std::vector<std::wstring> searchHistory;
  // Set while an end action runs: observe.base enable is then saved as false.
  BOOL shutdownRequested = 0;

  // ---- Filter.xml ----
  CReserveList filters;

  // ---- Visual.xml, in file order ----
  MainTabTable mainTabs;
  ColumnSettingTable downloadColumns;
  BOOL downloadStretch = 1;
  ColumnSettingTable filterColumns;
  BOOL filterStretch = 1;
  BOOL menuShowMenu = 0;
  BOOL menuShowTool = 1;
  BOOL menuShowHeader = 0;
  BOOL menuSubtabChannel = 1;
  BOOL menuSubtabFavorite = 1;
  BOOL menuMultilineMain = 0;
  BOOL menuMultilineChannel = 0;
  BOOL menuMultilineFavorite = 0;
  BOOL menuWindowSnap = 1;
  BOOL menuWindowTop = 0;
  int dialogMain = 0;
  int dialogList = 0;
  int dialogFormat = 0;
  FontSetting fontMain, fontChannel, fontFavorite, fontList, fontHeader, fontInfo, fontStatus;
  int listLineSpace = 4;
  int listLineBetween = 2;
  BOOL listLinkEnable = 1;
  COLORREF listLinkColor = RGB(0, 0, 255);
  BOOL listLinkUnder = 0;
  BOOL listGradientEnable = 1;
  int listGradientBorder = 50;
  BOOL listGridHEnable = 1;
  int listGridHType = 0;
  COLORREF listGridHColor = RGB(200, 200, 200);
  BOOL listGridVEnable = 1;
  int listGridVType = 2;
  COLORREF listGridVColor = RGB(200, 200, 200);
  COLORREF listDefaultText = RGB(0, 0, 0);
  COLORREF listDefaultBg = RGB(255, 255, 255);
  BOOL listSelectAlpha = 1;
  BOOL listSelectFocus = 1;
  BOOL listSelectEnableText = 0;
  COLORREF listSelectText = 0;  // the system highlight text colour by default
  BOOL listSelectEnableBg = 0;
  COLORREF listSelectBg = 0;  // the system highlight colour by default
  COLORREF listDownloadWait = RGB(255, 191, 191);
  COLORREF listDownloadConnect = RGB(255, 255, 127);
  COLORREF listDownloadRun = RGB(191, 191, 255);
  BOOL infoChannel = 0;
  BOOL infoDownload = 0;
  std::wstring infoFormat = L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}";
  int infoLine = 4;
  BOOL infoEnableText = 0;
  COLORREF infoText = RGB(0, 0, 0);
  BOOL infoEnableBg = 0;
  COLORREF infoBg = RGB(255, 255, 255);
  std::wstring statusFormat = L"$3";
  int statusTime = 30;
  int statusInterval = 35;
  BOOL tasktrayEnable = 0;
  BOOL tasktrayMinimize = 0;
  BOOL tasktrayClose = 0;
  BOOL tasktrayStart = 0;
  ColumnFormatList columnFormat;  // the channel list's current columns
  ListData<TemplateItem> templates;
  ListData<MenuSortItem> sortMenu;
  BOOL sortEnable = 1;  // the sort-menu sort is active
  int sortIndex = 0;
  BOOL sortToggle = 0;

  // The built-in entries a list gets when it reads empty.
  static void AddDefaultYellowPages(CYellowPage& list);
  static void AddDefaultPlayers(CPlayerList& list);
  static void AddDefaultTemplates(ListData<TemplateItem>& list);  // the six presets, each checked
  static void AddDefaultSortMenu(ListData<MenuSortItem>& list);

 private:
  // Reads one settings file; a damaged one is moved aside and leaves the tree empty.
  void ReadTree(const char* file, boost::property_tree::wptree& tree);

  SettingsEnvironment environment_;
  mutable std::mutex textMutex_;
};

}  // namespace qvl::settings
