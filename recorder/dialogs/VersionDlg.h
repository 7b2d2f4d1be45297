#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

// "バージョン情報": the program's name and version, and a link to the maker's site when there is
// one. OK, Enter and Escape close it.
class CVersionDlg : public QDialog {
public:
  explicit CVersionDlg(QWidget* parent = nullptr);

  int DoModal();
  // A click on the link: a non-empty URL goes to openUrl (the main window hands it to the
  // browser; only absolute http/https addresses leave the program).
  void OnClickLink(const std::wstring& url);

  static constexpr const wchar_t* kProgramName = L"Quorvel";
  static constexpr const wchar_t* kVersion = L"1.0.0";
  // The program has no site yet: no link is shown while this is empty.
  static constexpr const wchar_t* kSiteUrl = L"";

  QLabel* NameLabel() const { return name_; }
  QLabel* Link() const { return link_; }

  std::function<void(const std::wstring& url)> openUrl;

private:
  QLabel* name_ = nullptr;
  QLabel* link_ = nullptr;
  QPushButton* ok_ = nullptr;
};
