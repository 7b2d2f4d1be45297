/*
 * Builds a two-column list from the page's name and value pairs. The rows are made once in the
 * constructor, so later changes to the page do not show. The widgets belong to the dialog and go
 * with it.
 */
#include "player/window/FilterPageDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/PlainText.h"

CFilterPageDlg::CFilterPageDlg(const dsp::FilterPage& page, QWidget* owner) : QDialog(owner) {
  setWindowTitle(qvl::ui::ToQString(page.caption));
  auto* layout = new QVBoxLayout(this);
  rows_ = new QTreeWidget(this);
  rows_->setColumnCount(2);
  rows_->setHeaderLabels({QStringLiteral("項目"), QStringLiteral("値")});
  rows_->setRootIsDecorated(false);
  rows_->setSelectionMode(QAbstractItemView::NoSelection);
  rows_->setFocusPolicy(Qt::NoFocus);
  for (const auto& [name, value] : page.rows)
    new QTreeWidgetItem(rows_, {qvl::ui::ToQString(name), qvl::ui::ToQString(value)});
  // The width follows the contents, so this has to come after the rows are added.
  rows_->resizeColumnToContents(0);
  layout->addWidget(rows_);
  auto* buttons = new QDialogButtonBox(this);
  // The reject role makes a click emit rejected, which closes the dialog through reject().
  buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(420, 360);
}
