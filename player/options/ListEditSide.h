#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "views/TemplateListCtrl.h"

class QGridLayout;
class QPushButton;
class QSpinBox;
class QWidget;

// One list of the zoom, size and aspect pages: the list control, its row buttons and the number
// boxes that edit the selected entry's fields.
class CListEditSide {
public:
  struct Field {
    QString label;
    int minimum;
    int maximum;
    int fallback;                           // shown, greyed, while no entry is selected
    std::function<int(int row)> get;        // the selected entry's field
    std::function<void(int row, int)> set;
  };

  CListEditSide(utl::ITemplateList& list, bool checkColumn, QWidget* parent);
  // The widgets stay with the page window; they must not call back into this object.
  ~CListEditSide();
  CListEditSide(const CListEditSide&) = delete;
  CListEditSide& operator=(const CListEditSide&) = delete;

  CTemplateListCtrl* List() const { return list_; }
  QSpinBox* Box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }
  QPushButton* AddButton(const QString& text, std::function<void()> action);
  // "追加" and "削除" when the list may change length, then "↑" and "↓".
  void AddRowButtons(bool addRemove);
  void AddField(Field field);
  // Column header clicks sort: the handler gets the column.
  void OnHeaderClick(std::function<void(int column)> sort);

  // The boxes follow the selected entry, or show the fallbacks greyed.
  void UpdateEdit();
  // After the list was replaced whole.
  void ResetToFirst();
  // After the list was reordered in place; the selection stays on its row index.
  void Reordered();

  QWidget* Widget() const { return widget_; }

private:
  QWidget* widget_;
  QGridLayout* layout_;
  CTemplateListCtrl* list_;
  QWidget* buttons_;
  std::vector<Field> fields_;
  std::vector<QSpinBox*> boxes_;
  bool updating_ = false;
};
