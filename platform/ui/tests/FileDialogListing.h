#pragma once

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/PlainText.h"

// What an open-file dialog of Qt's own lists of a folder, as its folder view shows it, sorted.
inline std::vector<std::wstring> ListedInFileDialog(const QFileDialog& dialog, const QString& folder) {
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!view || !model) return {};
  QAbstractItemModel* shown = view->model();
  QModelIndex root = model->index(folder);
  if (dialog.proxyModel()) root = dialog.proxyModel()->mapFromSource(root);
  std::vector<std::wstring> names;
  for (int row = 0; row < shown->rowCount(root); ++row)
    names.push_back(qvl::ui::FromQString(shown->index(row, 0, root).data().toString()));
  std::sort(names.begin(), names.end());
  return names;
}

// Picks the named entry of the folder in the dialog's folder view, as a click on it does, and
// presses the dialog's OK; false when the folder view does not show it.
inline bool ChooseInFileDialog(QFileDialog& dialog, const QString& folder, const QString& name) {
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!view || !model) return false;
  QModelIndex root = model->index(folder);
  if (dialog.proxyModel()) root = dialog.proxyModel()->mapFromSource(root);
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    const QModelIndex index = view->model()->index(row, 0, root);
    if (index.data().toString() != name) continue;
    view->setCurrentIndex(index);
    static_cast<QDialog&>(dialog).accept();
    return true;
  }
  return false;
}
