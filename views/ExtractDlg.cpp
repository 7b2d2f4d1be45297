/*
 * Builds the top-level extraction window around its view and status bar, and keeps the list of the
 * open ones. Create puts a window in the list, the caller sets up its view, and Open then sizes
 * and places it, starts the view and shows the window. Closing goes through Destroy, which stores
 * the size for the next window and takes this one off the list before the object is deleted.
 */
#include "views/ExtractDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

#include "views/ExtractBrowserDlg.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/ViewEnvironment.h"
#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ScreenRect.h"

namespace {

std::vector<CExtractDlg*>& List() {
  static std::vector<CExtractDlg*> list;
  return list;
}

}  // namespace

CExtractDlg::CExtractDlg(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("抽出"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new CExtractBrowserDlg(this);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(true);
  layout->addWidget(view_, 1);
  layout->addWidget(status_);
  view_->SetStatusWindow(status_);
}

CExtractDlg* CExtractDlg::Create(QWidget* parent) {
  auto* dlg = new CExtractDlg(parent);
  List().push_back(dlg);
  return dlg;
}

const std::vector<CExtractDlg*>& CExtractDlg::Instances() { return List(); }

QSize& CExtractDlg::RememberedSize() {
  static QSize size(400, 300);
  return size;
}

void CExtractDlg::DestroyAll() {
  // Walks a copy, since Destroy erases the window from the list itself and would invalidate the
  // loop's iterators.
  const auto list = List();
  for (auto* dlg : list) dlg->Destroy();
}

void CExtractDlg::Open() {
  resize(RememberedSize());
  if (auto* config = ViewEnvironment::Get().config) ApplyFont(config->font.extract.name, config->font.extract.point);
  const QWidget* over = parentWidget();
  const QRect area = over ? over->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
  QRect place = geometry();
  if (!area.isNull()) place.moveCenter(area.center());
  // Centred on the owner; where another extraction lies there already, cascaded from it by a
  // title bar's height, so that none hides another.
  std::vector<QPoint> taken;
  for (const CExtractDlg* other : List())
    if (other != this && other->isVisible() && !other->closing_) taken.push_back(other->geometry().topLeft());
  const QMargins frame = qvl::ui::LikelyFrameMargins();
  const QScreen* on = QGuiApplication::screenAt(place.center());
  if (!on) on = over ? over->screen() : screen();
  // The step is at least 1 pixel: a top margin of 0 would otherwise leave the cascaded window
  // exactly on the other one.
  if (on) place = qvl::ui::Cascaded(place, taken, std::max(frame.top(), 1), frame, qvl::ui::WindowArea(*on));
  qvl::ui::OnScreenOnceFramed::Restore(*this, place);
  view_->Start();
  // An empty caption means a title is unknown; the title set in the constructor then stays.
  if (!view_->Caption().empty()) setWindowTitle(qvl::ui::ToQString(view_->Caption()));
  show();
}

void CExtractDlg::ApplyFont(const std::wstring& name, int point) {
  QFont font(qvl::ui::ToQString(name));
  if (point > 0) font.setPointSize(point);
  status_->setFont(font);
}

void CExtractDlg::closeEvent(QCloseEvent* event) {
  event->accept();
  Destroy();
}

void CExtractDlg::Destroy() {
  // Both closeEvent and DestroyAll lead here; the flag lets the removal and the deletion happen
  // once.
  if (closing_) return;
  closing_ = true;
  // For a maximised window the normal geometry is the size it would be restored to, so the next
  // window does not open screen-sized.
  RememberedSize() = normalGeometry().isValid() ? normalGeometry().size() : size();
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  hide();
  // Deferred because this can run inside closeEvent, where Qt still uses the widget.
  deleteLater();
}
