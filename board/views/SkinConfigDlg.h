#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "board/engine/SkinConfig.h"
#include "board/views/PropertyGridOperator.h"
#include "player/settings/DetailConfig.h"
#include "player/settings/PageViewState.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The option page of one skin record in a property grid, with a dark and a light colour
// preset. The owner fills `skin` (and, on the thread page, `splitter`) and `folders` before
// showing it and reads them back after Apply.
class CSkinConfigDlg : public QWidget {
public:
  struct Defaults {
    qvl::LOGFONTW font{};  // what the font item edits
    std::wstring folder;
    qvl::COLORREF back = 0;
    int nameFormat = 0;
    bool idCount = false;
    bool splitter = false;
    std::vector<std::wstring> folders;  // skin folder names offered
  };

  CSkinConfigDlg(sl::PageViewState& state, std::wstring folder, qvl::COLORREF back, int nameFormat, bool idCount,
                 bool splitter, QWidget* parent = nullptr);
  ~CSkinConfigDlg() override;  // applies the grid and keeps the page state

  sl::SkinConfig skin;
  sl::DetailConfig::Splitter splitter;
  Defaults defaults;
  // Vertical pixels per inch of the main window's screen.
  std::function<int()> pixelsPerInch;

  void OnInitDialog();  // builds the grid; done at the first show when not called before
  void Apply();
  void ResetToDefault();
  void StoreFont();
  void ApplyDarkPreset();
  void ApplyLightPreset();

  CPropertyGridOperator& Grid() { return grid_; }
  QTreeWidget& GridView() { return *view_; }
  QLabel& DescriptionArea() { return *description_; }
  QCheckBox& DetailsCheck() { return *details_; }
  QPushButton& DefaultButton() { return *default_; }
  QPushButton& DarkButton() { return *dark_; }
  QPushButton& LightButton() { return *light_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildLogFont();
  void AddMailColors(QTreeWidgetItem* group, const std::wstring& word, sl::MailColors& colors);
  int PixelsPerInch() const;

  sl::PageViewState& state_;
  QTreeWidget* view_ = nullptr;
  CPropertyGridOperator grid_;
  QLabel* description_ = nullptr;
  QCheckBox* details_ = nullptr;
  QPushButton* default_ = nullptr;
  QPushButton* dark_ = nullptr;
  QPushButton* light_ = nullptr;
  bool initialised_ = false;
};
