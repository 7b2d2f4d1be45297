#pragma once

#include <QTreeWidgetItem>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/types/WinTypes.h"

class QWidget;

namespace qvl::ui {

class PropertyGrid;

// One row of a property grid: a group, or a named value with its editor in the value column.
// Made unattached; a group goes into the grid with PropertyGrid::AddProperty and values into
// their group with AddSubItem. The editor exists once the row is in a grid.
class PropertyItem : public QTreeWidgetItem {
public:
  enum class Kind { Group, Text, Number, Bool, Choice, Color, Font, File, Folder };

  static PropertyItem* Group(const std::wstring& name);
  static PropertyItem* Text(const std::wstring& name, const std::wstring& value, const std::wstring& description);
  static PropertyItem* Number(const std::wstring& name, int value, const std::wstring& description);
  static PropertyItem* Bool(const std::wstring& name, bool value, const std::wstring& description);
  static PropertyItem* Choice(const std::wstring& name, int value, const std::wstring& description);
  static PropertyItem* Color(const std::wstring& name, COLORREF value, const std::wstring& description);
  static PropertyItem* Font(const std::wstring& name, const LOGFONTW& value, const std::wstring& description);
  // filter: description and pattern pairs separated by "|", ended by "||".
  static PropertyItem* File(const std::wstring& name, const std::wstring& value, const std::wstring& defaultExtension,
                            const std::wstring& filter, const std::wstring& description);
  static PropertyItem* Folder(const std::wstring& name, const std::wstring& value, const std::wstring& title,
                              const std::wstring& description);

  Kind GetKind() const { return kind_; }
  const std::wstring& Name() const { return name_; }
  const std::wstring& Description() const { return description_; }
  int Data() const { return data_; }
  void SetData(int data) { data_ = data; }

  void AddSubItem(PropertyItem* item);

  // A check box in the name column; the value is editable only while it is ticked.
  void SetNameCheck(bool check);
  bool HasNameCheck() const { return hasNameCheck_; }
  bool Check() const { return check_; }
  void SetCheck(bool check);   // also enables or disables the item
  void ToggleNameCheck();      // what a click on the name's box does

  bool IsEnabled() const { return enabled_; }
  void Enable(bool enable);

  const std::wstring& TextValue() const { return text_; }
  void SetTextValue(const std::wstring& text);
  int NumberValue() const { return number_; }
  void SetNumberValue(int value);
  bool BoolValue() const { return flag_; }
  void SetBoolValue(bool value);  // dependents follow
  COLORREF ColorValue() const { return color_; }
  void SetColorValue(COLORREF color);
  const LOGFONTW& FontValue() const { return font_; }
  void SetFontValue(const LOGFONTW& font);

  // Number items: the bounds the edit clamps typed text to (0 to INT_MAX at first).
  void SetRange(int minimum, int maximum);
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  // The number typing `text` gives (leading digits, 0 for none), clamped to the range when a
  // bound is crossed; the edit shows the bound then.
  std::pair<int, bool> ParseTyped(const std::wstring& text) const;

  // Choice items: a text already present is refused.
  bool AddChoice(const std::wstring& text, int value);
  const std::vector<std::pair<std::wstring, int>>& Choices() const { return choices_; }
  // The text of the first option with the current number; empty when none has it.
  std::wstring ChoiceText() const;
  // The option whose text is exactly `text` sets the number; false (value kept) when none.
  bool SelectChoice(const std::wstring& text);

  // Bool items: the item is enabled while (value is on) differs from invert. An item already
  // recorded keeps its first flag. A null item only reads the value.
  bool AddDependent(PropertyItem* item, bool invert);
  void Toggle();

  const std::wstring& Filter() const { return filter_; }
  const std::wstring& DefaultExtension() const { return defaultExtension_; }
  const std::wstring& DialogTitle() const { return title_; }

  // The value column's editor; null until the row is in a grid.
  QWidget* Editor() const { return editor_; }
  // What the colour, font, file and folder buttons do.
  void ClickButton();

private:
  PropertyItem(Kind kind, const std::wstring& name, const std::wstring& description);

  friend class PropertyGrid;
  void Attach(PropertyGrid* grid);  // creates the editors of this row and of its children
  void CreateEditor();
  void RefreshEditor();
  void RefreshName();
  void UpdateDependents();
  void Changed();

  Kind kind_;
  std::wstring name_;
  std::wstring description_;
  int data_ = 0;
  PropertyGrid* grid_ = nullptr;
  QWidget* editor_ = nullptr;
  bool refreshing_ = false;

  bool hasNameCheck_ = false;
  bool check_ = true;
  bool enabled_ = true;

  std::wstring text_;
  int number_ = 0;
  bool flag_ = false;
  COLORREF color_ = 0;
  LOGFONTW font_{};

  int min_ = 0;
  int max_ = INT_MAX;
  std::vector<std::pair<std::wstring, int>> choices_;
  std::vector<std::pair<PropertyItem*, bool>> dependents_;
  std::wstring filter_;
  std::wstring defaultExtension_;
  std::wstring title_;
};

}  // namespace qvl::ui
