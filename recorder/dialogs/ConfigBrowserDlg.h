#pragma once

#include <string>

#include "platform/types/WinTypes.h"
#include "recorder/dialogs/ConfigPage.h"

namespace qvl::settings {
struct OptionValues;
}

// Tab "ブラウザ": the web browser for URLs and the board browser for contact URLs that match.
class CConfigBrowserDlg : public ConfigPage {
public:
  static constexpr int kResourceId = 167;
  explicit CConfigBrowserDlg(QWidget* parent = nullptr);

  void CopyFrom(const qvl::settings::OptionValues& v);
  void CopyTo(qvl::settings::OptionValues& v) const;

  void OnInitDialog() override;
  void OnDestroy() override;

  qvl::BOOL useDefault = 0;  // browser.base default
  std::wstring path;         // browser.base path
  std::wstring otherPath;    // browser.other path
  std::wstring otherUrl;     // browser.other url

private:
  void EnableBrowserPath();
};
