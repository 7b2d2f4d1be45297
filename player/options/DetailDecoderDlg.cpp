/*
 * Edits two ordered lists of preferred decoders, video and audio, and a GPU decoding switch. The
 * lists themselves hold the state and the tree widgets mirror them: a button or check click
 * changes the entries first, and the rows are then brought in line. Both sides share one set of
 * handlers, told apart by the Side argument. Code that changes rows sets a flag meanwhile, so that
 * the widgets' change signals are not taken for clicks.
 */
#include "player/options/DetailDecoderDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "platform/media/DecoderCatalogue.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "player/settings/DecoderChoices.h"

// Walks both strings with separate indexes, because equal numbers may differ in length: after
// "007" and "7" one index has moved by three and the other by one.
bool CDetailDecoderDlg::NaturalLess(const std::wstring& a, const std::wstring& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::iswdigit(a[i]) && std::iswdigit(b[j])) {
      // Digit runs compare as numbers: without their leading zeros, the longer one is larger.
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && std::iswdigit(a[ei])) ++ei;
      while (ej < b.size() && std::iswdigit(b[ej])) ++ej;
      // Leading zeros are skipped up to the last digit, so a run such as "000" still leaves one
      // "0" to compare.
      std::size_t si = i;
      std::size_t sj = j;
      while (si + 1 < ei && a[si] == L'0') ++si;
      while (sj + 1 < ej && b[sj] == L'0') ++sj;
      // For "ab9" and "ab10" the lengths are 1 and 2, so "ab9" comes first although the character
      // 9 is above 1. Runs of equal length can then be compared digit by digit.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int order = a.compare(si, ei - si, b, sj, ej - sj);
      if (order != 0) return order < 0;
      i = ei;
      j = ej;
      continue;
    }
    const wint_t ca = std::towlower(a[i]);
    const wint_t cb = std::towlower(b[j]);
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // One string has run out, and the one with less left goes first. If both are used up the result
  // is false, as a sort needs for equal items.
  return a.size() - i < b.size() - j;
}

// Both closures share ownership of the decoders, so the result stays usable after the caller lets
// go of its pointer. A null pointer gives an empty list and no class ids.
CDetailDecoderDlg::Catalogue CDetailDecoderDlg::FromMedia(std::shared_ptr<const qvl::media::DecoderCatalogue> decoders) {
  Catalogue catalogue;
  catalogue.enumerate = [decoders] {
    std::vector<FilterMoniker> out;
    if (!decoders) return out;
    for (const auto& info : decoders->Entries())
      out.push_back({qvl::text::FromUtf8(info.friendlyName), qvl::text::FromUtf8(info.name)});
    return out;
  };
  catalogue.classId = [decoders](const FilterMoniker& moniker) -> std::optional<sl::ClassId> {
    if (!decoders) return std::nullopt;
    for (const auto& info : decoders->Entries()) {
      if (qvl::text::FromUtf8(info.name) != moniker.devicePath) continue;
      sl::ClassId id;
      // An id that does not parse does not end the search; a later entry with the same name could
      // still match.
      if (sl::ClassId::FromString(qvl::text::FromUtf8(info.id), id)) return id;
    }
    return std::nullopt;
  };
  return catalogue;
}

void CDetailDecoderDlg::OnInitDialog() {
  QWidget* page = Window();
  auto* layout = new QVBoxLayout(page);
  dxva2Box_ = new QCheckBox(QStringLiteral("GPU動画再生支援機能(DXVA2)を有効にする"), page);
  dxva2Box_->setChecked(dxva2);
  // clicked is not emitted by setChecked, so setting the box here, or from other code, does not
  // call this handler again.
  QObject::connect(dxva2Box_, &QCheckBox::clicked, page, [this](bool checked) {
    dxva2 = checked;
    dxva2Box_->setChecked(checked);
  });
  layout->addWidget(dxva2Box_);

  // Calling an empty std::function throws, so a page without a catalogue gets an empty list
  // instead.
  installed_ = catalogue.enumerate ? catalogue.enumerate() : std::vector<FilterMoniker>{};
  // Names that compare equal, such as those differing in case alone, keep the order of the
  // enumeration.
  std::stable_sort(installed_.begin(), installed_.end(),
                   [](const FilterMoniker& a, const FilterMoniker& b) { return NaturalLess(a.friendlyName, b.friendlyName); });

  const qvl::ui::DialogUnits units(page->font());
  const QString titles[] = {QStringLiteral("優先して接続するビデオデコーダ"), QStringLiteral("優先して接続するオーディオデコーダ")};
  for (int s = 0; s < 2; ++s) {
    const auto side = static_cast<Side>(s);
    auto* group = new QGroupBox(titles[s], page);
    auto* grid = new QGridLayout(group);
    Controls& c = sides_[s];
    c.choices = new QComboBox(group);
    // Choices are added in the order of installed_, so a combo index is also an index into it;
    // OnAdd relies on this.
    for (const FilterMoniker& m : installed_) c.choices->addItem(qvl::ui::ToQString(m.friendlyName));
    if (!installed_.empty()) c.choices->setCurrentIndex(0);
    auto* add = new QPushButton(QStringLiteral("追加"), group);
    auto* remove = new QPushButton(QStringLiteral("削除"), group);
    auto* up = new QPushButton(QStringLiteral("↑"), group);
    auto* down = new QPushButton(QStringLiteral("↓"), group);
    c.list = new QTreeWidget(group);
    c.list->setColumnCount(2);
    c.list->setHeaderHidden(true);
    c.list->setRootIsDecorated(false);
    c.list->setSelectionMode(QAbstractItemView::SingleSelection);
    c.list->setColumnWidth(0, units.X(18));
    c.list->setColumnWidth(1, units.X(170));
    QObject::connect(add, &QPushButton::clicked, page, [this, side] { OnAdd(side); });
    QObject::connect(remove, &QPushButton::clicked, page, [this, side] { OnRemove(side); });
    QObject::connect(up, &QPushButton::clicked, page, [this, side] { OnMove(side, true); });
    QObject::connect(down, &QPushButton::clicked, page, [this, side] { OnMove(side, false); });
    QObject::connect(c.list, &QTreeWidget::itemChanged, page, [this, side](QTreeWidgetItem* item, int column) {
      // itemChanged also fires when code sets a row's check or text. The flag drops those calls,
      // and the column test leaves just the check column.
      if (refreshing_ || column != 0) return;
      OnCheckClicked(side, sides_[side].list->indexOfTopLevelItem(item));
    });
    grid->addWidget(c.choices, 0, 0);
    grid->addWidget(add, 0, 1);
    grid->addWidget(remove, 0, 2);
    grid->addWidget(c.list, 1, 0, 2, 3);
    grid->addWidget(up, 1, 3);
    grid->addWidget(down, 2, 3);
    layout->addWidget(group);
    Refresh(side, -1);
  }
  layout->addWidget(new QLabel(QStringLiteral("※このページの設定を反映するにはプレイヤー再構築が必要です"), page));
}

// Rebuilds the rows from the entries and then selects one. A select of -1, or one past the end,
// leaves nothing selected.
void CDetailDecoderDlg::Refresh(Side side, int select) {
  QTreeWidget* list = sides_[side].list;
  if (!list) return;
  // Must be set before the rows are made, as setCheckState and setText on an item in the list
  // raise itemChanged.
  refreshing_ = true;
  list->clear();
  for (const sl::FilterEntry& entry : Entries(side)) {
    auto* item = new QTreeWidgetItem(list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, entry.enable ? Qt::Checked : Qt::Unchecked);
    item->setText(1, qvl::ui::ToQString(entry.name));  // set as plain item text, never markup
  }
  if (select >= 0 && select < list->topLevelItemCount()) {
    list->setCurrentItem(list->topLevelItem(select));
    list->scrollToItem(list->topLevelItem(select));
  }
  refreshing_ = false;
}

int CDetailDecoderDlg::SelectedRow(Side side) const {
  QTreeWidget* list = sides_[side].list;
  if (!list) return -1;
  const auto selected = list->selectedItems();
  return selected.empty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

void CDetailDecoderDlg::OnCheckClicked(Side side, int row) {
  sl::DecoderChoices::ClickCheck(Entries(side), row);
  // In place: this runs inside the list's own change signal, whose item must stay.
  QTreeWidget* list = sides_[side].list;
  const auto& entries = Entries(side);
  // Setting the checks below raises itemChanged again; without the flag this method would call
  // itself.
  refreshing_ = true;
  for (int i = 0; list && i < list->topLevelItemCount() && i < static_cast<int>(entries.size()); ++i)
    list->topLevelItem(i)->setCheckState(0, entries[i].enable ? Qt::Checked : Qt::Unchecked);
  refreshing_ = false;
}

// Enumerates anew instead of using installed_, so a decoder that has gone since the page opened is
// refused. A match without a class id does not stop the loop.
std::optional<sl::ClassId> CDetailDecoderDlg::Resolve(const FilterMoniker& chosen) const {
  if (!catalogue.enumerate || !catalogue.classId) return std::nullopt;
  for (const FilterMoniker& m : catalogue.enumerate()) {
    if (m != chosen) continue;
    if (auto id = catalogue.classId(m)) return id;
  }
  return std::nullopt;
}

void CDetailDecoderDlg::OnAdd(Side side) {
  FilterMoniker chosen;
  // currentIndex is -1 when the combo box is empty; chosen then stays blank and Resolve decides.
  const int index = sides_[side].choices ? sides_[side].choices->currentIndex() : -1;
  if (index >= 0 && index < static_cast<int>(installed_.size())) chosen = installed_[index];
  const auto id = Resolve(chosen);
  if (!id) {
    qvl::ui::MessageBox(Window(), L"このフィルタは使用できません", L"QVLPlayer", qvl::ui::MB_ICONWARNING);
    return;
  }
  // Choose runs before Refresh starts, so the rebuilt rows show its change, and its result is the
  // row to select.
  Refresh(side, sl::DecoderChoices::Choose(Entries(side), chosen.friendlyName, *id));
}

void CDetailDecoderDlg::OnRemove(Side side) {
  const int row = SelectedRow(side);
  auto& entries = Entries(side);
  if (row < 0 || row >= static_cast<int>(entries.size())) return;
  entries.erase(entries.begin() + row);
  // The same number now means the next entry: removing row 1 of three selects the former row 2.
  // Removing the last row leaves nothing selected.
  Refresh(side, row);
}

void CDetailDecoderDlg::OnMove(Side side, bool up) {
  const int row = SelectedRow(side);
  auto& entries = Entries(side);
  // Moving row 0 up gives -1 and moving the last row down gives the size, both ignored below. With
  // no selection, down gives 0, so row needs its own test.
  const int other = up ? row - 1 : row + 1;
  if (row < 0 || other < 0 || other >= static_cast<int>(entries.size())) return;
  std::swap(entries[row], entries[other]);
  Refresh(side, other);
}
