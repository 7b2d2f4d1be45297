/*
 * Builds a small modal box with two lines of text, a link and an OK button. A click on the link
 * passes through OnClickLink to the openUrl callback, which the owner sets; the dialog opens
 * nothing itself.
 */
#include "recorder/dialogs/VersionDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"

CVersionDlg::CVersionDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("バージョン情報"));
  name_ = new QLabel(this);
  qvl::ui::SetPlainLabel(*name_, std::wstring(kProgramName) + L" Version " + kVersion);
  auto* second = new QLabel(this);
  qvl::ui::SetPlainLabel(*second, L"PeerCast チャンネルリスト・録画ツール");
  link_ = new QLabel(this);
  // The label reads its text as HTML, so the address is escaped before it goes into the tag. The
  // one arg() fills both %1 places, the target and the shown text.
  const QString url = qvl::ui::ToQString(kSiteUrl).toHtmlEscaped();
  link_->setTextFormat(Qt::RichText);
  link_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url));
  // With this off, QLabel emits linkActivated instead of opening the address itself.
  link_->setOpenExternalLinks(false);
  link_->setVisible(!url.isEmpty());
  link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(link_, &QLabel::linkActivated, this, [this](const QString& link) { OnClickLink(qvl::ui::FromQString(link)); });
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_);
  layout->addWidget(second);
  layout->addWidget(link_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
}

// accept() from the OK button gives IDOK; any other end, such as Escape, gives IDCANCEL.
int CVersionDlg::DoModal() { return exec() == QDialog::Accepted ? qvl::ui::IDOK : qvl::ui::IDCANCEL; }

// Calling an empty std::function would throw, so an unset openUrl makes the click do nothing.
void CVersionDlg::OnClickLink(const std::wstring& url) {
  if (url.empty() || !openUrl) return;
  openUrl(url);
}
