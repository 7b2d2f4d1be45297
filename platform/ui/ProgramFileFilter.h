#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

class QFileDialog;

namespace qvl::ui {

// The folder view of an open-file dialog while one of its program filters is chosen: folders
// and the files the user may run, whatever their names. Programs here carry no ".exe", so the
// Windows filter that asks for programs keeps its label and lists these instead.
class ProgramFileFilter : public QSortFilterProxyModel {
public:
  // Puts itself between the dialog (one of Qt's own, not the desktop's) and its folder model;
  // the filters named are the program filters. Owned by the dialog.
  static ProgramFileFilter* Install(QFileDialog& dialog, const QStringList& programFilters);

  bool Active() const { return active_; }

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  ProgramFileFilter(QFileDialog& dialog, const QStringList& programFilters);
  // After the dialog has applied the chosen filter's patterns to its model.
  void FilterChosen(const QString& filter);

  QStringList programFilters_;
  bool active_ = false;
};

}  // namespace qvl::ui
