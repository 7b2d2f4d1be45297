/*
 * Stacks an address bar over the thread view and keeps it in step with the operator. Enter in the
 * bar goes through eventFilter to OpenTypedUrl; the end of a list load arrives as a command
 * message, passes through event() and the dispatcher, and ends in OnUrlUpdate. The frame is
 * registered for those commands from construction until destruction.
 */
#include "browser/window/FrameDlg.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include "views/BrowserDlg.h"
#include "browser/window/GlobalValues.h"
#include "common/controls/CustomEdit.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

namespace {

int ItemHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  const int height = (metrics.height() + metrics.leading()) * 65 / 40;
  return height > 0 ? height : qvl::ui::DialogUnits(font).Y(14);
}

}  // namespace

CFrameDlg::CFrameDlg(QWidget* parent) : QWidget(parent), view_(new CBrowserDlg(this)), address_(new CCustomEdit(this)) {
  address_->installEventFilter(this);
  addressHeight_ = ItemHeight(font());
  commands_.On(ThreadListRegistry::kStarted, [] {});
  commands_.On(ThreadListRegistry::kEnded, [this] { OnUrlUpdate(); });
  // Comes after the handlers are set, so that no command can arrive before them.
  gl::GlobalValues::Get().listWindows.Register(this, Handle());
  view_->show();
}

CFrameDlg::~CFrameDlg() {
  // Unregistered first, so that the registry no longer lists this frame when its target is
  // cleared.
  gl::GlobalValues::Get().listWindows.Unregister(this);
  target_.Clear();
}

bool CFrameDlg::event(QEvent* event) {
  if (event->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(event);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    return true;
  }
  return QWidget::event(event);
}

bool CFrameDlg::OnCommand(int id) { return commands_.Dispatch(id); }

bool CFrameDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == address_ && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenTypedUrl();
      return true;
    }
    // Swallowed, so Escape reaches neither the edit nor the frame's parents.
    if (key == Qt::Key_Escape) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CFrameDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void CFrameDlg::Relayout() {
  if (addressShown_) {
    address_->setGeometry(0, 0, width(), addressHeight_);
    // A frame lower than the bar gives the view height 0 instead of a negative one.
    view_->setGeometry(0, addressHeight_, width(), std::max(0, height() - addressHeight_));
  } else {
    view_->setGeometry(0, 0, width(), height());
  }
}

void CFrameDlg::SetAddressFont(const QFont& font) {
  address_->setFont(font);
  // Stored before Relayout, which places both widgets by it.
  addressHeight_ = ItemHeight(font);
  Relayout();
}

void CFrameDlg::ShowAddressBar(bool shown) {
  addressShown_ = shown;
  if (shown) {
    address_->show();
    address_->setFocus(Qt::OtherFocusReason);
  } else {
    address_->hide();
    view_->setFocus(Qt::OtherFocusReason);
  }
  Relayout();
}

void CFrameDlg::OpenTypedUrl() {
  auto& g = gl::GlobalValues::Get();
  const auto& board = g.config.detail.board;
  g.bbsOperator.Open(qvl::ui::FromQString(address_->text()), board, board.movableManual);
}

void CFrameDlg::OnUrlUpdate() {
  auto& op = gl::GlobalValues::Get().bbsOperator;
  std::wstring url;
  // Falls back to the operator's own address when the manager has none or an empty one; if both
  // are empty, the bar keeps its text.
  if (!op.Manager().GetCurrentUrl(url) || url.empty()) url = op.currentUrl.Get();
  if (url.empty()) return;
  address_->setText(qvl::ui::ToQString(url));
  address_->selectAll();
}
