#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/types/WinTypes.h"

class QLabel;
class QTreeWidget;

namespace qvl::ui {

class PropertyItem;

// A two-column editable tree of named values in groups, with a description area under it
// that explains the current row.
class PropertyGrid : public QWidget {
public:
  // The dialogs the buttons of colour, font, file and folder rows open; tests replace them.
  struct Pickers {
    std::function<std::optional<COLORREF>(QWidget* parent, COLORREF current)> color;
    std::function<std::optional<LOGFONTW>(QWidget* parent, const LOGFONTW& current)> font;
    std::function<std::optional<std::wstring>(QWidget* parent, const std::wstring& current, const std::wstring& filter,
                                              const std::wstring& defaultExtension)> file;
    std::function<std::optional<std::wstring>(QWidget* parent, const std::wstring& current, const std::wstring& title)>
        folder;
  };
  static void SetPickers(Pickers pickers);  // an empty member keeps the standard dialog
  static const Pickers& GetPickers();

  explicit PropertyGrid(QWidget* parent = nullptr);

  // Puts a top-level row (normally a group) into the grid, expanded.
  void AddProperty(PropertyItem* item);
  // The row carrying this item data, sub-rows included; null when none does.
  PropertyItem* FindItemByData(int data) const;
  int TopLevelCount() const;
  PropertyItem* TopLevelItem(int index) const;

  void SetBoolLabels(const std::wstring& on, const std::wstring& off);
  const std::wstring& BoolLabel(bool value) const { return value ? on_ : off_; }

  void SetDescriptionVisible(bool visible);
  bool IsDescriptionVisible() const;
  std::wstring DescriptionText() const;

  // The name column is as wide as its names, unless a width was chosen: set here or by the
  // user's drag of its edge (ChosenNameColumnWidth, -1 while none was).
  int NameColumnWidth() const;
  void SetNameColumnWidth(int width);
  int ChosenNameColumnWidth() const { return chosenWidth_; }

  // As wide as the names and the values need: an edit as its value, another editor as it asks.
  QSize sizeHint() const override;

  void SetCurrentItem(PropertyItem* item);
  PropertyItem* CurrentItem() const;

  // Called when the user changes a value (not when the program sets one).
  std::function<void(PropertyItem*)> onPropertyChanged;

  QTreeWidget* Tree() const { return tree_; }

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  friend class PropertyItem;
  void NotifyChanged(PropertyItem* item);
  void ShowDescription(PropertyItem* item);
  int NamesWidth() const;
  int ValuesWidth() const;
  void FitNameColumn();

  QTreeWidget* tree_;
  QLabel* description_;
  std::wstring on_ = L"True";
  std::wstring off_ = L"False";
  int chosenWidth_ = -1;
  bool fitting_ = false;
};

}  // namespace qvl::ui
