#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTreeWidget>

#include "platform/types/WinTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// A property grid on a two-column tree (name, value) and the bindings of its items to the
// variables they edit: Load puts the variables into the items, Store takes them back.
class CPropertyGridOperator {
public:
  struct Item;

  explicit CPropertyGridOperator(QTreeWidget& grid);
  ~CPropertyGridOperator();
  CPropertyGridOperator(const CPropertyGridOperator&) = delete;
  CPropertyGridOperator& operator=(const CPropertyGridOperator&) = delete;

  QTreeWidgetItem* AddGroup(const std::wstring& label);
  // Options to choose from; not editable.
  Item& AddOptions(QTreeWidgetItem* group, const std::wstring& label, std::wstring& value,
                   const std::vector<std::wstring>& options, const std::wstring& description);
  Item& AddFont(QTreeWidgetItem* group, const std::wstring& label, qvl::LOGFONTW& value, const std::wstring& description);
  Item& AddColor(QTreeWidgetItem* group, const std::wstring& label, qvl::COLORREF& value, const std::wstring& description);
  Item& AddNameCheckColor(QTreeWidgetItem* group, bool& enable, const std::wstring& label, qvl::COLORREF& value,
                          const std::wstring& description);
  Item& AddNumber(QTreeWidgetItem* group, const std::wstring& label, int& value, int low, int high,
                  const std::wstring& description);
  Item& AddCheck(QTreeWidgetItem* group, const std::wstring& label, bool& value, const std::wstring& description);
  // Entries (text, value) of an unsigned choice.
  Item& AddCombo(QTreeWidgetItem* group, const std::wstring& label, int& value,
                 const std::vector<std::pair<std::wstring, int>>& entries, const std::wstring& description);
  // The item's enabled state follows the check item (inverted: checked disables it).
  void AddDependent(Item& check, Item& dependent, bool inverted);

  void Load();
  void Store();

  // Finding items by their label, for the page's tests and its description area.
  Item* Find(const std::wstring& group, const std::wstring& label);
  const std::wstring& Description(const QTreeWidgetItem* item) const;

  // The current editor values of an item (what Store would take).
  struct Item {
    enum class Kind { Options, Font, Color, NameCheckColor, Number, Check, Combo } kind;
    QTreeWidgetItem* row = nullptr;
    std::wstring description;
    void* target = nullptr;
    bool* enable = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* button = nullptr;
    QCheckBox* check = nullptr;
    QSpinBox* spin = nullptr;
    qvl::LOGFONTW font{};
    qvl::COLORREF color = 0;
    std::vector<int> values;
    std::vector<std::pair<Item*, bool>> dependents;

    bool IsEnabled() const;
    qvl::COLORREF Color() const { return color; }
    bool Checked() const;
    int Number() const;
    std::wstring Text() const;
    const qvl::LOGFONTW& Font() const { return font; }
    // What a user does to the item.
    void SetChecked(bool on);
    void SetColor(qvl::COLORREF value);
    void SetFont(const qvl::LOGFONTW& value);
    void SetNumber(int value);
    void Choose(int index);
  };

  // The colour and font choosers; tests answer them. Empty: the Qt dialogs.
  std::function<bool(qvl::COLORREF&)> chooseColor;
  std::function<bool(qvl::LOGFONTW&)> chooseFont;

private:
  Item& Append(Item::Kind kind, QTreeWidgetItem* group, const std::wstring& label, const std::wstring& description);
  void ApplyDependents(Item& item);
  static void Enable(Item& item, bool on);

  QTreeWidget& grid_;
  std::vector<std::unique_ptr<Item>> items_;
};
