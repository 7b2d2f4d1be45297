/*
 * Lays a post form above a status bar and carries the window's size and sage switch in public
 * fields between openings. The first Open pushes those fields into the widgets through
 * OnInitDialog; closing or Destroy copies them back through StoreState. Until then the fields keep
 * their earlier values.
 */
#include "browser/window/PostDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStatusBar>

#include "browser/window/BasePostDlg.h"
#include "browser/window/GlobalValues.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/PlainText.h"

CPostDlg::CPostDlg(QWidget* owner) : QDialog(owner), form_(new CBasePostDlg(this)), status_(new QStatusBar(this)) {
  setWindowTitle(QStringLiteral("書き込み欄"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(false);
}

CPostDlg::~CPostDlg() = default;

void CPostDlg::OnInitDialog() {
  initialised_ = true;
  resize(width, height);
  form_->SetSage(sage);
  UpdateTitle();
  Relayout();
  QRect place = geometry();
  if (parentWidget()) place.moveCenter(parentWidget()->window()->frameGeometry().center());
  qvl::ui::OnScreenOnceFramed::Restore(*this, place);
}

void CPostDlg::Open() {
  if (!initialised_) {
    OnInitDialog();
  }
  if (!isVisible()) {
    resize(width, height);
    show();
  }
  raise();
  activateWindow();
  form_->FocusMessage();
}

void CPostDlg::UpdateTitle() {
  auto& manager = gl::GlobalValues::Get().bbsOperator.Manager();
  std::wstring board, thread;
  if (manager.HasThread() && manager.GetBoardTitle(board) && manager.GetThreadTitle(thread) && !board.empty() &&
      !thread.empty())
    setWindowTitle(qvl::ui::ToQString(L"【" + board + L"】 " + thread));
  else
    setWindowTitle(QStringLiteral("スレッドを選択してください"));
}

void CPostDlg::ApplyFont(const std::wstring& face, int point) {
  form_->ApplyFont(face, point);
  status_->setFont(form_->font());
  Relayout();
}

void CPostDlg::StoreState() {
  // Before the first Open the widgets have not been given the fields' values, so copying back
  // would overwrite them.
  if (!initialised_) return;
  // A maximized window stores the size it would return to, not its maximized one.
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  width = normal.width();
  height = normal.height();
  sage = form_->GetSage();
}

void CPostDlg::Destroy() {
  // hide() sends no close event, so the state has to be stored here.
  StoreState();
  hide();
}

void CPostDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape never close the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void CPostDlg::closeEvent(QCloseEvent* event) {
  StoreState();
  QDialog::closeEvent(event);
}

void CPostDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

void CPostDlg::Relayout() {
  // The QDialog:: calls below are needed because the width and height fields hide the widget's
  // functions. In a window 300 high with a bar 20 high the form gets 280; a window lower than the
  // bar leaves it 0.
  const int statusHeight = status_->sizeHint().height();
  status_->setGeometry(0, std::max(0, QDialog::height() - statusHeight), QDialog::width(), statusHeight);
  form_->setGeometry(0, 0, QDialog::width(), std::max(0, QDialog::height() - statusHeight));
}
