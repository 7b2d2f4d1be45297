#include "recorder/dialogs/ConfigListPage.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "recorder/dialogs/ConfigListModel.h"

ConfigListPage::ConfigListPage(QWidget* parent) : ConfigPage(parent) {}

ConfigListPage::~ConfigListPage() = default;

void ConfigListPage::SetUpList(int id, int x, int y, int width, int height, const std::vector<Column>& columns) {
  auto* view = new QTableView(this);
  view->setObjectName(QString::number(id));
  view->setGeometry(Units().Rect(x, y, width, height));
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setSectionsMovable(true);
  view->horizontalHeader()->setHighlightSections(false);
  model_ = new ConfigListModel(*this, columns, view);
  view->setModel(model_);
  const int unit = Units().X(20);
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) view->setColumnWidth(c, unit * columns[c].units);
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  list_ = view;
}

void ConfigListPage::AddListButtons(const int (&ids)[5], int x, int y) {
  static const wchar_t* const kTexts[] = {L"追加", L"複製", L"削除", L"↑", L"↓"};
  static const int kWidths[] = {36, 36, 36, 20, 20};
  void (ConfigListPage::*const kHandlers[])() = {&ConfigListPage::OnAdd, &ConfigListPage::OnDuplicate,
                                                 &ConfigListPage::OnDelete, &ConfigListPage::OnUp,
                                                 &ConfigListPage::OnDown};
  for (int k = 0; k < 5; ++k) {
    QPushButton* button = AddButton(ids[k], kTexts[k], x, y, kWidths[k]);
    connect(button, &QPushButton::clicked, this, [this, handler = kHandlers[k]] { (this->*handler)(); });
    x += kWidths[k] + 3;
  }
}

int ConfigListPage::Selected() const {
  if (list_ == nullptr) return -1;
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  return rows.front().row();
}

void ConfigListPage::SelectEntry(int i) {
  if (list_ == nullptr || i < 0 || i >= model_->rowCount()) return;
  const QModelIndex index = model_->index(i, 0);
  list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ConfigListPage::SetCount() {
  // Selection states belong to the row numbers, as in an owner-data list: a row that still
  // exists keeps its selection.
  const int selected = Selected();
  const QSignalBlocker blocker(list_->selectionModel());
  model_->Reset();
  if (selected >= 0 && selected < model_->rowCount()) SelectEntry(selected);
}

void ConfigListPage::InvalidateRow(int i) { model_->RowChanged(i); }

void ConfigListPage::SelectFirstOrNone() {
  // The page's windows are new at each run: no text or tick is left from the last one.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->clear();
  for (QCheckBox* check : findChildren<QCheckBox*>()) check->setChecked(false);
  SetCount();
  list_->selectionModel()->clearSelection();
  if (EntryCount() > 0) {
    SelectEntry(0);
    ShowEntry(0);
  } else {
    ShowNoEntry();
  }
}

void ConfigListPage::OnSelectionChanged() {
  const int i = Selected();
  if (i >= 0)
    ShowEntry(i);
  else
    ShowNoEntry();
}

void ConfigListPage::OnAdd() {
  AppendNewEntry();
  SetCount();
  if (SelectFirstAdded() || EntryCount() >= 2) SelectEntry(EntryCount() - 1);
}

void ConfigListPage::OnDuplicate() {
  const int i = Selected();
  if (i < 0 || !DuplicateEntry(i)) return;
  SetCount();
  SelectEntry(EntryCount() - 1);
  list_->viewport()->update();
}

void ConfigListPage::OnDelete() {
  const int i = Selected();
  if (i < 0) return;
  RemoveEntry(i);
  {
    const QSignalBlocker blocker(list_->selectionModel());
    model_->Reset();
  }
  if (i < EntryCount()) SelectEntry(i);
  list_->viewport()->update();
  if (Selected() < 0) ShowNoEntry();
}

void ConfigListPage::OnUp() {
  const int i = Selected();
  if (EntryCount() < 2 || i < 0) return;
  if (MoveEntry(i, true)) {
    model_->Reset();
    SelectEntry(i - 1);
  }
}

void ConfigListPage::OnDown() {
  const int i = Selected();
  if (EntryCount() < 2 || i < 0) return;
  if (MoveEntry(i, false)) {
    model_->Reset();
    SelectEntry(i + 1);
  }
}
