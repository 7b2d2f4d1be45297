#pragma once

#include <memory>
#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigPage.h"

class CFileNameDlg;

namespace qvl::settings {
struct OptionValues;
}

// Tab "ダウンロード": the download folder, the file-name template, the download and retry
// limits and the splitting of recordings.
class CConfigDownloadDlg : public ConfigPage {
public:
  static constexpr int kResourceId = 138;
  explicit CConfigDownloadDlg(QWidget* parent = nullptr);
  ~CConfigDownloadDlg() override;

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;
  void OnBrowseFolder();
  void OnFileName();
  // The folder as saved: a trailing "/" added after a last part; a folder that is not absolute
  // becomes the program folder.
  static std::wstring TidyFolder(std::wstring folder, const std::wstring& programFolder);

  std::wstring path;                 // download.base path
  qvl::BOOL subFolder = 0;           // download.base subFolder
  std::wstring filename;             // download.format filename
  qvl::BOOL underbar = 0;            // download.format underbar
  qvl::BOOL fullwidth = 0;           // download.format fullwidth
  qvl::BOOL limitEnable = 0;         // download.limit.download enable
  int limitMax = 0;                  // download.limit.download max
  int retryMax = 0;                  // download.limit.retry max
  int retryInterval = 0;             // download.limit.retry interval (s)
  qvl::BOOL retryEnableForeach = 0;  // download.limit.retry enableForeach
  int retryForeach = 1;              // download.limit.retry foreach
  qvl::BOOL retryStop = 0;           // download.limit.retry stop
  qvl::BOOL divideEnableDuration = 0;
  int divideDuration = 1;            // minutes
  qvl::BOOL divideEnableByteCount = 0;
  int divideByteCount = 1;           // megabytes
  std::wstring programFolder;        // with its trailing separator; set by the dialog

private:
  void ShowSample();

  std::unique_ptr<CFileNameDlg> fileNameDlg_;
};
