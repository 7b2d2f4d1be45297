/*
 * Runs the in-page search window: it takes the words from the text box, passes them to the target
 * view and shows the position the view reports. Find works asynchronously, with the answer
 * arriving in a callback that sets the status bar. Extract instead opens a separate window on the
 * same words and view, and Enter in the text box does that and closes this one. targetView is set
 * from outside and may become null at any time, so it is tested before use.
 */
#include "views/SearchDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "board/engine/BBSOperator.h"
#include "views/CustomDHtmlDialog.h"
#include "views/ExtractBrowserDlg.h"
#include "views/ExtractDlg.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/PlainText.h"

CSearchDlg::CSearchDlg(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setWindowTitle(QStringLiteral("ページ内検索"));
  edit_ = new CCustomEdit(this);
  extract_ = new QPushButton(QStringLiteral("抽出"), this);
  previous_ = new QPushButton(QStringLiteral("前へ"), this);
  next_ = new QPushButton(QStringLiteral("次へ"), this);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(extract_);
  buttons->addStretch(1);
  buttons->addWidget(previous_);
  buttons->addWidget(next_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  // The filter sees key presses before the text box does, which lets Enter be taken over in
  // eventFilter.
  edit_->installEventFilter(this);
  connect(extract_, &QPushButton::clicked, this, [this] { Extract(); });
  connect(previous_, &QPushButton::clicked, this, [this] { Find(false); });
  connect(next_, &QPushButton::clicked, this, [this] { Find(true); });
  // The height stays at its minimum; the width never goes below three buttons.
  const int buttonWidth = extract_->sizeHint().width();
  setMinimumWidth(3 * buttonWidth + 4 * 4);
  setFixedHeight(sizeHint().height());
}

void CSearchDlg::SetSearchText(const std::wstring& text) {
  text_ = text;
  edit_->setText(qvl::ui::ToQString(text));
  edit_->selectAll();
}

// A point size of 0 or less leaves the size of the newly made font alone. The size limits are
// computed again because they depend on the button and text heights and widths in the new font.
void CSearchDlg::ApplyFont(const std::wstring& name, int point) {
  QFont font(qvl::ui::ToQString(name));
  if (point > 0) font.setPointSize(point);
  for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(extract_), static_cast<QWidget*>(previous_),
                     static_cast<QWidget*>(next_), static_cast<QWidget*>(status_)})
    w->setFont(font);
  setMinimumWidth(3 * extract_->sizeHint().width() + 4 * 4);
  setFixedHeight(sizeHint().height());
}

void CSearchDlg::Open() {
  if (!isVisible()) {
    // The view's selection seeds the box only when it is empty; words left from an earlier search
    // are kept.
    if (edit_->text().isEmpty() && targetView) SetSearchText(targetView->SelectedText());
    if (auto* config = ViewEnvironment::Get().config) ApplyFont(config->font.search.name, config->font.search.point);
    // width here is the public member, not QWidget's function: it starts at 400 and closeEvent
    // updates it. A remembered width below the current minimum is raised to it, while the height
    // is always the fixed minimum.
    resize(std::max(width, minimumWidth()), minimumHeight());
    QRect place = geometry();
    // Without an owner the window keeps the position it already has.
    if (const QWidget* owner = parentWidget()) place.moveCenter(owner->frameGeometry().center());
    qvl::ui::OnScreenOnceFramed::Restore(*this, place);
    show();
  }
  // Every opening, the first too, takes the keyboard: the window comes forward (activated once
  // the window manager has mapped it) with the text box ready for the words to find, its text
  // selected so that what the user types replaces it.
  raise();
  activateWindow();
  edit_->selectAll();
  edit_->setFocus(Qt::ActiveWindowFocusReason);
}

void CSearchDlg::SetStatus(const QString& text) {
  status_->showMessage(text);
  // Counts each status that is set, including the "0/0" for an empty text, which never reaches the
  // page.
  ++answers_;
}

std::wstring CSearchDlg::StatusText() const { return qvl::ui::FromQString(status_->currentMessage()); }

bool CSearchDlg::Find(bool forward) {
  if (!targetView) return false;
  const std::wstring text = qvl::ui::FromQString(edit_->text());
  if (text.empty()) {
    SetStatus(QStringLiteral("0/0"));
    return false;
  }
  std::wstring url;
  auto* op = ViewEnvironment::Get().op;
  // The URL itself is not used further; it shows that the operator has a thread open, without
  // which no find is started.
  if (!op || !op->Manager().GetThreadUrl(url) || url.empty()) return false;
  // The answer can come after this window has been destroyed, so the callback holds a guarded
  // pointer and drops the answer if it is null.
  QPointer<CSearchDlg> self(this);
  targetView->FindNext(text, forward, [self](int index, int total) {
    if (!self) return;
    // The third match of twelve is shown as "3/12".
    self->SetStatus(total == 0 ? QStringLiteral("0/0") : QStringLiteral("%1/%2").arg(index).arg(total));
  });
  return true;
}

void CSearchDlg::Extract() {
  const std::wstring text = qvl::ui::FromQString(edit_->text());
  if (text.empty() || !targetView) return;
  auto* dlg = CExtractDlg::Create(ViewEnvironment::Get().mainWidget);
  // The keyword and source view are in place before Open, so the extraction window has them when
  // it opens.
  dlg->View().keyword = text;
  dlg->View().SetSourceView(targetView);
  dlg->Open();
}

bool CSearchDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // With an empty text or no target view Extract does nothing, yet the window still closes.
      // Returning true keeps the key press from the text box.
      Extract();
      close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CSearchDlg::closeEvent(QCloseEvent* event) {
  // normalGeometry is the size outside the maximised or full-screen state; when it is not valid
  // the current geometry serves instead.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  width = normal.width();
  height = normal.height();
  // The text box itself is not cleared, so the words are still there at the next opening.
  text_.clear();
  QWidget::closeEvent(event);
}
