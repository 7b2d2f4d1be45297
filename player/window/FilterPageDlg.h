#pragma once

#include <QDialog>

#include "player/engine/FilterPage.h"

class QTreeWidget;

// A filter's property page: its figures and settings as read when the page was asked for,
// shown read-only (the settings themselves are changed on the option pages).
class CFilterPageDlg : public QDialog {
public:
  explicit CFilterPageDlg(const dsp::FilterPage& page, QWidget* owner = nullptr);
  QTreeWidget& Rows() const { return *rows_; }

private:
  QTreeWidget* rows_ = nullptr;
};
