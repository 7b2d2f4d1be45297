#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/SkinConfig.h"
#include "browser/settings/BoardBrowserConfig.h"
#include "common/boardconfig/SplitterConfig.h"

class COptionPage;
class CHostedWidgetPage;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qvl::ui {
class DialogFit;
class PageScroller;
}  // namespace qvl::ui

// "オプション": a tree of twelve pages in three groups beside the page shown. It edits its own
// copies only; the owner copies them in before the run and back only after OK. It opens as
// large as its largest page where the screen has the room, else as large as the room with the
// page scrolling (DialogFit).
class COptionDlg : public QDialog {
public:
  static constexpr int IDD = 171;
  static constexpr int kPropertyTemplate = 178;
  static constexpr int kReplaceTemplate = 187;
  static constexpr int kSkinTemplate = 200;

  struct PageEntry {
    QTreeWidgetItem* item;
    std::wstring name;
    COptionPage* page;
    int templateId;
  };

  explicit COptionDlg(QWidget* parent = nullptr);
  ~COptionDlg() override;

  sl::BoardBrowserConfig::OptionState state;
  sl::BrowserDetailConfig detail;
  sl::SnapDistance snap;
  sl::SkinConfig threadSkin;
  sl::SkinConfig popupSkin;

  // The splitter the thread skin page edits.
  void SetSplitter(const sl::SplitterConfig& splitter);
  sl::SplitterConfig Splitter() const;
  // The folder whose sub-folders are the skins offered.
  void SetSkinFolder(const std::filesystem::path& folder) { skinFolder_ = folder; }

  void OnInitDialog();
  bool AddPage(QTreeWidgetItem* parent, const std::wstring& name, COptionPage* page, int templateId);
  void ShowPage(std::size_t index);
  void SetPageCaption(const std::wstring& name);
  void OnSelChanged(QTreeWidgetItem* item);
  // Destroys every page window so each writes back into its record (what the dialog's end does).
  void Finish();

  const std::vector<PageEntry>& Pages() const { return pages_; }
  QTreeWidget& Tree() const { return *tree_; }
  QLabel& Caption() const { return *caption_; }
  QWidget& PageArea() const { return *area_; }
  qvl::ui::PageScroller& PageView() const { return *scroller_; }
  qvl::ui::DialogFit& Fit() const { return *fit_; }
  const std::vector<std::wstring>& SkinNames() const { return skinNames_; }

  void setVisible(bool visible) override;

protected:
  void done(int result) override;

private:
  // What the largest page asks for, measured on pages made on copies of the records.
  QSize LargestPage(QWidget& parent) const;

  std::vector<std::unique_ptr<COptionPage>> owned_;
  std::vector<PageEntry> pages_;
  std::vector<std::wstring> skinNames_;
  std::filesystem::path skinFolder_;
  sl::SplitterConfig splitter_;
  bool initialised_ = false;
  QTreeWidget* tree_;
  QLabel* caption_;
  QWidget* area_;
  qvl::ui::PageScroller* scroller_;
  std::unique_ptr<qvl::ui::DialogFit> fit_;
};
