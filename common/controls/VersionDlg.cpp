/*
 * Builds the about box from plain labels, a link and an OK button, all owned by the dialog through
 * Qt's parent links. A click on the link ends in OnLinkClick, which starts the browser from the
 * settings.
 */
#include "common/controls/VersionDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/PlainText.h"
#include "utl/ProgramUtility.h"

// Only a reference to the browser settings is kept, so they must outlive the dialog.
CVersionDlg::CVersionDlg(const sl::BrowserConfig& browser, const std::wstring& programName,
                         const std::wstring& programNotice, QWidget* parent)
    : QDialog(parent), browser_(browser), link_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("バージョン情報"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(this);
  qvl::ui::SetPlainLabel(*name, programName);
  auto* notice = new QLabel(this);
  qvl::ui::SetPlainLabel(*notice, programNotice);
  // Our own constant, so the link markup holds nothing from outside.
  const QString url = qvl::ui::ToQString(kMakerUrl);
  link_->setTextFormat(Qt::RichText);
  link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Left to Qt, the address would open in the desktop's browser and linkActivated would not be
  // emitted.
  link_->setOpenExternalLinks(false);
  link_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
  connect(link_, &QLabel::linkActivated, this, [this] { OnLinkClick(); });
  link_->setVisible(!url.isEmpty());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(name);
  layout->addWidget(notice);
  layout->addWidget(link_);
  layout->addWidget(buttons);
}

void CVersionDlg::OnLinkClick() {
  // The same condition that hides the link, checked again because this method is public.
  if (*kMakerUrl == 0) return;
  utl::RunProgram(browser_.def, browser_.web, kMakerUrl);
}
