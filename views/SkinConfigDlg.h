#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "board/engine/SkinConfig.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "common/boardconfig/PageViewState.h"

class QCheckBox;
class QPushButton;

namespace qvl::ui {
class PropertyGrid;
class PropertyItem;
}  // namespace qvl::ui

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
  sl::SplitterConfig splitter;
  Defaults defaults;
  // Vertical pixels per inch of the main window's screen.
  std::function<int()> pixelsPerInch;

  void OnInitDialog();  // builds the grid; done at the first show when not called before
  void Apply();
  void ResetToDefault();
  void StoreFont();
  void ApplyDarkPreset();
  void ApplyLightPreset();

  // The values into the rows.
  void Load();
  // The row of a group's value by their names; null when the page has none.
  qvl::ui::PropertyItem* Find(const std::wstring& group, const std::wstring& name) const;
  qvl::ui::PropertyGrid& Grid() { return *grid_; }
  QCheckBox& DetailsCheck() { return *details_; }
  QPushButton& DefaultButton() { return *default_; }
  QPushButton& DarkButton() { return *dark_; }
  QPushButton& LightButton() { return *light_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildLogFont();
  using Item = qvl::ui::PropertyItem;
  // Each row with how it takes its variable and gives it back.
  struct Binding {
    Item* item;
    std::function<void(Item&)> load;
    std::function<void(const Item&)> store;
  };
  Item* Bind(Item* group, Item* item, std::function<void(Item&)> load, std::function<void(const Item&)> store);
  Item* AddGroup(const std::wstring& name);
  Item* AddColor(Item* group, const std::wstring& name, qvl::COLORREF& value, const std::wstring& description);
  Item* AddNumber(Item* group, const std::wstring& name, int& value, int low, int high, const std::wstring& description);
  Item* AddCheck(Item* group, const std::wstring& name, bool& value, const std::wstring& description);
  void AddMailColors(Item* group, const std::wstring& word, sl::MailColors& colors);
  int PixelsPerInch() const;

  sl::PageViewState& state_;
  qvl::ui::PropertyGrid* grid_ = nullptr;
  std::vector<Binding> bindings_;
  QCheckBox* details_ = nullptr;
  QPushButton* default_ = nullptr;
  QPushButton* dark_ = nullptr;
  QPushButton* light_ = nullptr;
  bool initialised_ = false;
};
