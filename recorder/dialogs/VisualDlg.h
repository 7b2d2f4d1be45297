#pragma once

#include <QDialog>

#include <array>
#include <memory>

class CVisualChannelDlg;
class CVisualDownloadDlg;
class CVisualFilterDlg;
class CVisualFormatDlg;
class CVisualInfoBarDlg;
class CVisualMainTabDlg;
class CVisualSortDlg;
class CVisualTabDlg;
class CVisualTaskTrayDlg;
class CVisualTemplateDlg;
class QPushButton;
class QTabWidget;
class TabbedDialogFit;
class VisualPage;

namespace qvl::settings {
class RecorderSettings;
}

// "表示の設定": every display setting of the recorder on ten pages, each editing its own copies.
// The object outlives its showings; the caller fills the pages from the settings before one and
// takes them back only after OK, so Cancel changes nothing but the pages last shown.
class CVisualDlg : public QDialog {
 public:
  static constexpr int kTab = 1182;
  static constexpr int kPageCount = 10;
  static constexpr int kInfoBarPage = 6;

  explicit CVisualDlg(QWidget* parent = nullptr);
  ~CVisualDlg() override;

  // Copies every display setting into the pages, and the pages' values back.
  void LoadFrom(const qvl::settings::RecorderSettings& settings);
  void StoreTo(qvl::settings::RecorderSettings& settings) const;
  // The page and sub-pages shown last: kept whether the showing ended with OK or not.
  void StoreLastPages(qvl::settings::RecorderSettings& settings) const;
  // One showing on the settings, at a page (-1 the last one shown): true after OK, when the
  // settings have the edited values; the caller then applies and saves them.
  bool Run(qvl::settings::RecorderSettings& settings, int page);

  // Sets up the pages for a showing, then runs it; IDOK or IDCANCEL.
  int DoModal();
  // Fills the pages and selects the page shown last; DoModal calls it, tests call it themselves.
  void OnInitDialog();
  void OnTabChange();
  // Ends the showing: every page takes its last values back first.
  void done(int result) override;

  VisualPage* Page(int index) const { return pages_[static_cast<size_t>(index)]; }
  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // How it fits the screen it opens on.
  TabbedDialogFit& Fit() const { return *fit_; }
  // Shown, it takes the room of its screen.
  void setVisible(bool visible) override;
  CVisualMainTabDlg* MainTabPage() const { return mainTab_; }
  CVisualTabDlg* TabFontPage() const { return tabFont_; }
  CVisualChannelDlg* ChannelPage() const { return channel_; }
  CVisualFormatDlg* FormatPage() const { return format_; }
  CVisualTemplateDlg* TemplatePage() const { return template_; }
  CVisualSortDlg* SortPage() const { return sort_; }
  CVisualInfoBarDlg* InfoBarPage() const { return infoBar_; }
  CVisualDownloadDlg* DownloadPage() const { return download_; }
  CVisualFilterDlg* FilterPage() const { return filter_; }
  CVisualTaskTrayDlg* TaskTrayPage() const { return taskTray_; }

  int lastPage = 0;  // dialog main

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTabWidget* tabs_ = nullptr;
  CVisualMainTabDlg* mainTab_ = nullptr;
  CVisualTabDlg* tabFont_ = nullptr;
  CVisualChannelDlg* channel_ = nullptr;
  CVisualFormatDlg* format_ = nullptr;
  CVisualTemplateDlg* template_ = nullptr;
  CVisualSortDlg* sort_ = nullptr;
  CVisualInfoBarDlg* infoBar_ = nullptr;
  CVisualDownloadDlg* download_ = nullptr;
  CVisualFilterDlg* filter_ = nullptr;
  CVisualTaskTrayDlg* taskTray_ = nullptr;
  std::array<VisualPage*, kPageCount> pages_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::unique_ptr<TabbedDialogFit> fit_;
  bool initialising_ = false;
};
