#pragma once

#include <QDialog>

#include "player/settings/BrowserConfig.h"

class QLabel;

// The about box: program name and version, and a link to the maker's page.
class CVersionDlg : public QDialog {
public:
  // The maker's site; empty (no link shown) until the project has one.
  static constexpr const wchar_t* kMakerUrl = L"";

  // browser: the live web-browser settings, read when the link is clicked.
  explicit CVersionDlg(const sl::BrowserConfig& browser, QWidget* parent = nullptr);

  void OnLinkClick();
  QLabel* Link() const { return link_; }

private:
  const sl::BrowserConfig& browser_;
  QLabel* link_;
};
