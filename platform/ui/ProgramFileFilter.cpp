/*
 * Lets an open-file dialog list folders and executable files while a program filter is chosen, by
 * a proxy model over the dialog's folder model. Each filter choice sets the active flag and has
 * the rows judged again; while the flag is off, every row passes.
 */
#include "platform/ui/ProgramFileFilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace qvl::ui {

ProgramFileFilter* ProgramFileFilter::Install(QFileDialog& dialog, const QStringList& programFilters) {
  // A desktop's own dialog takes no proxy.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* filter = new ProgramFileFilter(dialog, programFilters);
  dialog.setProxyModel(filter);
  QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                   [filter](const QString& chosen) { filter->FilterChosen(chosen); });
  // The signal tells only of later choices, so the filter already selected is applied by hand.
  filter->FilterChosen(dialog.selectedNameFilter());
  return filter;
}

ProgramFileFilter::ProgramFileFilter(QFileDialog& dialog, const QStringList& programFilters)
    : QSortFilterProxyModel(&dialog), programFilters_(programFilters) {}

void ProgramFileFilter::FilterChosen(const QString& filter) {
  active_ = programFilters_.contains(filter);
  // The dialog has just given its model the label's "*.exe"; we choose the files ourselves.
  if (auto* model = qobject_cast<QFileSystemModel*>(sourceModel()); model && active_) model->setNameFilters({});
  invalidateFilter();
}

bool ProgramFileFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (!active_) return true;
  const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (!model) return true;
  const QFileInfo info = model->fileInfo(model->index(sourceRow, 0, sourceParent));
  // Folders stay listed so that the user can still walk to a program elsewhere.
  return info.isDir() || (info.isFile() && info.isExecutable());
}

}  // namespace qvl::ui
