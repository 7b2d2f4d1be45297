#pragma once

#include <QDialog>

#include <string>

#include "common/boardconfig/BrowserConfig.h"

class QLabel;

// The about box: program name and version, and a link to the maker's page.
class CVersionDlg : public QDialog {
public:
  // The maker's site; empty (no link shown) until the project has one.
  static constexpr const wchar_t* kMakerUrl = L"";

  static constexpr const wchar_t* kPlayerName = L"QVLPlayer ver0.27 (2019/02/02)";
  static constexpr const wchar_t* kPlayerNotice = L"PeerCast の配信を見るためのプレイヤーです。";

  // browser: the live web-browser settings, read when the link is clicked; name and notice: the
  // program the box is shown in.
  explicit CVersionDlg(const sl::BrowserConfig& browser, const std::wstring& name = kPlayerName,
                       const std::wstring& notice = kPlayerNotice, QWidget* parent = nullptr);

  void OnLinkClick();
  QLabel* Link() const { return link_; }

private:
  const sl::BrowserConfig& browser_;
  QLabel* link_;
};
