#pragma once

#include <string>
#include <vector>

#include "recorder/dialogs/ConfigPage.h"

class CCustomListCtrl;

namespace qvl::settings {
class RecorderSettings;
}

// An option page that edits a list copy: a report list with check boxes from the data, single
// selection, entry controls that show and write the selected entry at once, and the buttons
// "追加", "複製", "削除", "↑", "↓".
class ConfigListPage : public ConfigPage {
public:
  struct Column {
    const wchar_t* caption;
    int units;  // width in multiples of 20 horizontal dialog units
    int align = 0;  // CCustomListCtrl::kAlignLeft, kAlignRight, kAlignCenter
  };

  explicit ConfigListPage(QWidget* parent = nullptr);
  ~ConfigListPage() override;

  // The selected entry, -1 without one.
  int Selected() const;
  // Selects and focuses entry i and scrolls it into view.
  void SelectEntry(int i);
  CCustomListCtrl* ListView() const { return list_; }

  // The list's data, per page.
  virtual int EntryCount() const = 0;
  virtual bool EntryEnabled(int i) const = 0;
  virtual void SetEntryEnabled(int i, bool on) = 0;
  virtual std::wstring CellText(int i, int column) const = 0;

  // The list buttons.
  void OnAdd();
  void OnDuplicate();
  void OnDelete();
  void OnUp();
  void OnDown();

  // The display settings the list takes its look from when the page is set up.
  void TakeListLook(const qvl::settings::RecorderSettings& s) { look_ = &s; }

protected:
  // list: the page's list control, made by the page (a subclass where it colours its rows).
  void SetUpList(CCustomListCtrl* list, int id, int x, int y, int width, int height, const std::vector<Column>& columns);
  // The five list buttons with their ids, side by side from x.
  void AddListButtons(const int (&ids)[5], int x, int y);
  // Entry count changed: rows that stay keep their selection.
  void SetCount();
  void InvalidateRow(int i);
  // An entry control's change: written into the selected entry, whose row is redrawn; nothing
  // without a selection, and nothing while the page fills its controls from an entry (the user
  // changed nothing then).
  template <class Write>
  void Store(Write write) {
    const int i = Selected();
    if (i < 0 || showing_) return;
    write(i);
    InvalidateRow(i);
  }
  // At start: the list's look, entry 0 selected, or the entry controls disabled.
  void SelectFirstOrNone();

  // What the buttons do to the copy.
  virtual void AppendNewEntry() = 0;
  virtual bool DuplicateEntry(int i) = 0;
  virtual void RemoveEntry(int i) = 0;
  virtual bool MoveEntry(int i, bool up) = 0;
  // The YP page selects a new entry always; the others only when it is not the only one.
  virtual bool SelectFirstAdded() const { return false; }

  // Selection handler: the entry's values into the entry controls, enabled; or, without a
  // selection, the entry controls disabled.
  virtual void ShowEntry(int i) = 0;
  virtual void ShowNoEntry() = 0;

private:
  void OnSelectionChanged();
  // ShowEntry(i), or ShowNoEntry for -1, with every Store held back meanwhile.
  void Show(int i);

  CCustomListCtrl* list_ = nullptr;
  const qvl::settings::RecorderSettings* look_ = nullptr;
  bool showing_ = false;
};
