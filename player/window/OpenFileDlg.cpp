/*
 * Runs a modal dialog in which the user types an address or picks a file. The constructor lays out
 * the controls and connects the buttons; DoModal fills the edit, fixes the height, waits for the
 * user and copies text and size back to the public fields.
 */
#include "player/window/OpenFileDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/PlainText.h"

COpenFileDlg::COpenFileDlg(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("ファイル/URLを開く"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* browse = new QPushButton(QStringLiteral("参照"), this);
  top->addWidget(edit_, 1);
  top->addWidget(browse);
  layout->addLayout(top);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("すべてのファイル (*)"));
    // A cancelled file dialog returns an empty path; what was typed before then stays.
    if (!path.isEmpty()) edit_->setText(path);
  });
}

int COpenFileDlg::DoModal(const std::wstring& current) {
  edit_->setText(qvl::ui::ToQString(current));
  adjustSize();
  const int minimum = sizeHint().height();
  height = minimum;
  // A stored width below the layout's minimum is raised to it.
  resize(std::max(width, minimumSizeHint().width()), minimum);
  setMaximumHeight(minimum);
  setMinimumHeight(minimum);
  const int code = exec();
  // Text and size are copied back after Cancel too, so callers must check the returned code before
  // using result.
  result = edit_->text().toStdWString();
  width = QDialog::width();
  height = QDialog::height();
  return code;
}
