#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/options/DetailEndDlg.h"
#include "player/options/OperationShortcutDlg.h"
#include "player/options/VideoAdjustDlg.h"
#include "player/settings/PlayerConfig.h"

class CDetailDecoderDlg;
class COptionPage;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qvl::ui {
class DialogFit;
class PageScroller;
}  // namespace qvl::ui

// One page of the option tree; the page belongs to the dialog.
struct OptionPageEntry {
  QTreeWidgetItem* item = nullptr;
  std::wstring name;
  COptionPage* page = nullptr;
  int templateId = 0;
};

// The player's option dialog: a tree of pages that edit a working copy of the settings. The
// caller takes Config() back after OK; the remembered page, tabs and page view states
// (Config().optionState) after OK and Cancel alike (TakeRemembered). It opens as large as its
// largest page where the screen has the room, else as large as the room with the page
// scrolling (DialogFit).
class COptionDlg : public QDialog {
public:
  static constexpr int kTreeId = 1160;
  static constexpr int kTitleId = 1251;

  // Where each page's view state sits in OptionDialogState::pages.
  enum PageState {
    kStateNetworkGeneral = 0,
    kStateNetworkPeercast,
    kStateTypeWmv,
    kStateTypeFlv,
    kStateBrowser,
    kStateSnapshot,
    kStateStart,
    kStateBBSCommonGeneral,  // the twelve BBS tabs follow in tab order
    kStateBBSCommonNetwork,
    kStateBBSCommonThread,
    kStateBBSCommonFont,
    kStateBBSBarThread,
    kStateBBSBarPopup,
    kStateBBSBarPost,
    kStateBBSBrowserThread,
    kStateBBSBrowserPopup,
    kStateBBSBrowserScroll,
    kStateBBSThreadSkin,
    kStateBBSPopupSkin,
    kStateOperationMouse,
    kStateOperationVariation,
    kStateOperationWindow,
    kStateInformation,
  };

  // What the pages that act at once reach: the running picture for the video page, the settings
  // file for its "保存" and the end page's buttons. Given before any page is made.
  struct Services {
    CVideoAdjustDlg::Engine video;
    std::function<void(const sl::VideoConfig&)> saveVideo;
    CDetailEndDlg::Services end;
  };

  COptionDlg(const sl::PlayerConfig& config, std::filesystem::path programFolder, QWidget* parent = nullptr,
             const Services& services = {});
  ~COptionDlg() override;

  // The working copy the pages edit.
  sl::PlayerConfig& Config() { return config_; }
  const sl::PlayerConfig& Config() const { return config_; }
  // What comes back after OK and Cancel alike: the selected page and tabs, the page states.
  void TakeRemembered(sl::PlayerConfig& live) const;

  // The command and key names the shortcut page shows; an empty member keeps the plain one.
  void SetShortcutNames(const COperationShortcutDlg::Names& names);

  const std::vector<OptionPageEntry>& Pages() const { return pages_; }
  int SelectedPage() const { return config_.optionState.option; }
  CVideoAdjustDlg& VideoAdjustPage();
  CDetailDecoderDlg& DecoderPage();
  CDetailEndDlg& EndPage();
  // The skin folder names found under the program folder's "skin" when the dialog opened.
  const std::vector<std::wstring>& SkinNames() const { return skinNames_; }

  QTreeWidgetItem* AddGroup(const std::wstring& name);
  bool AddPage(QTreeWidgetItem* group, const std::wstring& name, COptionPage* page, int templateId);
  void ShowPage(OptionPageEntry& entry);
  void SetPageTitle(const std::wstring& name);
  std::wstring TitleText() const;
  QTreeWidget* Tree() const { return tree_; }
  QWidget* PageArea() const { return pageArea_; }
  qvl::ui::PageScroller& PageView() const { return *scroller_; }
  qvl::ui::DialogFit& Fit() const { return *fit_; }

  void setVisible(bool visible) override;

  // Ends the run: every page window that was made writes back and goes, then the dialog ends.
  void done(int result) override;

private:
  void OnInitDialog();
  void OnTreeSelChanged(QTreeWidgetItem* item);
  void DestroyPages();
  void BuildPages();
  // What the largest page asks for, measured on pages made on a copy of the working copy.
  QSize LargestPage() const;

  sl::PlayerConfig config_;
  std::filesystem::path programFolder_;
  std::vector<std::wstring> skinNames_;
  std::vector<OptionPageEntry> pages_;
  struct PageSet;  // every page object, built with the dialog
  std::unique_ptr<PageSet> owned_;
  QTreeWidget* tree_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* pageArea_ = nullptr;
  qvl::ui::PageScroller* scroller_ = nullptr;
  std::unique_ptr<qvl::ui::DialogFit> fit_;
  bool measured_ = false;
};
