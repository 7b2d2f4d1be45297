#pragma once

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/VisualPage.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/ListData.h"

// The sort menu and template pages: a checked, named ListData<T> in a list (check box, name, a
// summary), a name field and "複製", "削除", "↑", "↓". Subclasses add their own buttons, the
// summary and their other editors.
template <class T>
class VisualNamedListPage : public VisualPage {
 public:
  static constexpr int kList = 1186;
  static constexpr int kDuplicate = 1074;
  static constexpr int kDelete = 1057;
  static constexpr int kUp = 1058;
  static constexpr int kDown = 1059;
  static constexpr int kName = 1073;

  CCustomListCtrl* List() const { return list_; }

  void OnDuplicate() {
    T item;
    const int row = SelectedRow();
    if (row < 0 || !items.GetAt(row, item)) return;
    Append(item);
  }
  void OnDelete() {
    const int row = SelectedRow();
    if (row < 0 || !items.RemoveAt(row)) return;
    const int count = items.GetCount();
    list_->SetItemCountKeepScroll(count);
    SelectRow(row < count ? row : -1);
    list_->viewport()->update();
  }
  void OnUp() {
    const int row = SelectedRow();
    if (row >= 0 && items.MoveUp(row)) SelectRow(row - 1);
  }
  void OnDown() {
    const int row = SelectedRow();
    if (row >= 0 && items.MoveDown(row)) SelectRow(row + 1);
  }
  // A click on a row's check box.
  void ToggleCheck(int row) {
    if (items.ToggleCheck(row)) list_->RedrawItems(row, row);
  }

  // The page's own copy, assigned by the caller before the dialog and taken back after OK.
  ListData<T> items;

 protected:
  explicit VisualNamedListPage(QWidget* parent) : VisualPage(parent) {
    list_ = AddList(kList, 7, 7, 341, 140);
    list_->checkBoxes = true;
    AddButton(kDuplicate, L"複製", 214, 152, 40);
    AddButton(kDelete, L"削除", 256, 152, 40);
    AddButton(kUp, L"↑", 300, 152, 23);
    AddButton(kDown, L"↓", 325, 152, 23);
    AddStatic(L"名前", 14, 182, 30);
    name_ = AddEdit(kName, 46, 180, 150);

    list_->itemText = [this](int row, int column) -> std::wstring {
      T item;
      if (!items.GetAt(row, item)) return {};
      if (column == 1) return item.name;
      if (column == 2) return Summary(item);
      return {};
    };
    list_->stateImage = [this](int row) {
      int check = 0;
      return items.GetCheck(row, check) && check ? CCustomListCtrl::kStateChecked : CCustomListCtrl::kStateUnchecked;
    };
    list_->onClick = [this](int row, int column, bool onStateIcon) {
      if (onStateIcon && column == 0) ToggleCheck(row);
    };
    QObject::connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { OnSelectionChanged(); });
    Connect(kDuplicate, [this] { OnDuplicate(); });
    Connect(kDelete, [this] { OnDelete(); });
    Connect(kUp, [this] { OnUp(); });
    Connect(kDown, [this] { OnDown(); });
    QObject::connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
      const int row = SelectedRow();
      if (row >= 0 && items.SetName(row, qvl::ui::FromQString(text))) list_->RedrawItems(row, row);
    });
  }

  // The list's columns (an empty heading over the check boxes, "名前", then the summary's).
  void SetUpList(const wchar_t* summaryHeading, int summaryAlign) {
    if (list_->GetColumnCount() == 0) {
      const int b = ColumnUnit();
      list_->InsertColumn(0, L"", CCustomListCtrl::kAlignLeft, b);
      list_->InsertColumn(1, L"名前", CCustomListCtrl::kAlignLeft, 4 * b);
      list_->InsertColumn(2, summaryHeading, summaryAlign, 11 * b);
    }
    ApplyListLook(*list_);
    list_->SelectOnly(-1);
    list_->SetItemCountKeepScroll(items.GetCount());
    if (items.GetCount() == 0) EnableEditors(false);
    else SelectRow(0);
    list_->viewport()->update();
  }

  virtual std::wstring Summary(const T& item) const = 0;
  // Fills the editors from the selected item (the name field is filled already).
  virtual void ShowItem(const T&) {}
  virtual void EnableEditors(bool enable) { name_->setEnabled(enable); }

  void Connect(int id, std::function<void()> handler) {
    QObject::connect(Control<QPushButton>(id), &QPushButton::clicked, this, std::move(handler));
  }
  int SelectedRow() const { return list_->GetFirstSelected(); }
  // That row alone selected and focused, scrolled into view; its values go into the editors.
  void SelectRow(int row) {
    list_->SelectOnly(row);
    OnSelectionChanged();
    list_->viewport()->update();
  }
  void Append(const T& item) {
    items.Add(item);
    AfterAppend();
  }
  void AfterAppend() {
    const int count = items.GetCount();
    list_->SetItemCountKeepScroll(count);
    SelectRow(count - 1);
  }
  void RedrawSelected() {
    const int row = SelectedRow();
    if (row >= 0) list_->RedrawItems(row, row);
  }

 private:
  void OnSelectionChanged() {
    T item;
    const int row = SelectedRow();
    if (row < 0 || !items.GetAt(row, item)) {
      EnableEditors(false);
      return;
    }
    name_->setText(qvl::ui::ToQString(item.name));
    EnableEditors(true);
    ShowItem(item);
  }

  CCustomListCtrl* list_ = nullptr;
  QLineEdit* name_ = nullptr;
};
