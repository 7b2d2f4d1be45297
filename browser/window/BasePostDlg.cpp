/*
 * Runs the post form and keeps all live forms in step through one locked registry. A click or the
 * shortcut key reaches OnWrite, which hands the texts to the operator; if it accepts them, the
 * posting flag goes up and each registered form is sent a command that disables it. The operator's
 * callback later sends each form a result command, which event() passes to the dispatcher. The
 * result handlers, not the broadcast, lower the flag, and must do so before UpdateInputState,
 * which enables nothing while it is up.
 */
#include "browser/window/BasePostDlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <unordered_map>

#include "browser/window/GlobalValues.h"
#include "utl/PostLog.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

namespace {

using qvl::ui::FromQString;
using qvl::ui::ToQString;

// The program-wide registry of post forms; its lock also guards the posting flag.
struct PostRegistry {
  // Recursive because holders lock it again on the same thread: OnWrite calls BroadcastPosting,
  // and the result handlers call UpdateInputState. A plain mutex would deadlock there.
  std::recursive_mutex lock;
  std::unordered_map<CBasePostDlg*, qvl::ui::WindowHandle> forms;
  bool posting = false;
};

PostRegistry& Registry() {
  static PostRegistry registry;
  return registry;
}

int LineHeightFor(const QFont& font) {
  const QFontMetrics metrics(font);
  // Multiplies before dividing, since 65 / 40 alone would be 1 in integers: a height of 16 with no
  // leading gives 1040 / 40 = 26.
  const int height = (metrics.height() + metrics.leading()) * 65 / 40;
  return height > 0 ? height : qvl::ui::DialogUnits(font).Y(14);
}

}  // namespace

CBasePostDlg::CBasePostDlg(QWidget* parent)
    : QWidget(parent),
      nameLabel_(new QLabel(this)),
      name_(new QLineEdit(this)),
      mailLabel_(new QLabel(this)),
      mail_(new QLineEdit(this)),
      sage_(new QCheckBox(QStringLiteral("sage"), this)),
      write_(new QPushButton(QStringLiteral("書き込む"), this)),
      message_(new QPlainTextEdit(this)) {
  qvl::ui::SetPlainLabel(*nameLabel_, L"名前");
  qvl::ui::SetPlainLabel(*mailLabel_, L"メール");
  nameLabel_->setAlignment(Qt::AlignCenter);
  mailLabel_->setAlignment(Qt::AlignCenter);
  message_->setTabChangesFocus(false);
  message_->installEventFilter(this);
  sage_->setChecked(sageOn_);
  mail_->setEnabled(!sageOn_);
  // clicked, unlike toggled, is not emitted by setChecked(), so SetSage does not run OnSage.
  connect(sage_, &QCheckBox::clicked, this, [this] { OnSage(); });
  connect(write_, &QPushButton::clicked, this, [this] { OnWrite(); });
  commands_.On(kPosting, [this] { OnPosting(); });
  commands_.On(kPostSucceeded, [this] { OnPostSucceeded(); });
  commands_.On(kPostFailed, [this] { OnPostFailed(); });
  const auto& fonts = gl::GlobalValues::Get().config.detail.fonts;
  ApplyFont(fonts.post.name, fonts.post.point);
  // Last, so that a broadcast finds the form with its widgets and handlers in place.
  Register(this);
}

CBasePostDlg::~CBasePostDlg() {
  Unregister(this);
  target_.Clear();
}

void CBasePostDlg::Register(CBasePostDlg* form) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  // Tested before the insertion: only the first form installs the callback, which then serves them
  // all until the last one leaves.
  if (r.forms.empty())
    gl::GlobalValues::Get().bbsOperator.onPostResult.Set([](bool success) { BroadcastResult(success); });
  r.forms.emplace(form, form->Handle());
}

void CBasePostDlg::Unregister(CBasePostDlg* form) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  // erase() returns 0 for a form not in the map, so a repeated call leaves the callback alone.
  if (r.forms.erase(form) && r.forms.empty()) gl::GlobalValues::Get().bbsOperator.onPostResult.Set({});
}

void CBasePostDlg::BroadcastPosting() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  r.posting = true;
  for (const auto& [form, handle] : r.forms) handle.PostCommand(kPosting);
}

void CBasePostDlg::BroadcastResult(bool success) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  for (const auto& [form, handle] : r.forms) handle.PostCommand(success ? kPostSucceeded : kPostFailed);
}

bool CBasePostDlg::Posting() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  return r.posting;
}

bool CBasePostDlg::event(QEvent* event) {
  if (event->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(event);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    return true;
  }
  return QWidget::event(event);
}

bool CBasePostDlg::OnCommand(int id) { return commands_.Dispatch(id); }

bool CBasePostDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const int shortcut = gl::GlobalValues::Get().config.detail.board.shortcut;
      const Qt::KeyboardModifier wanted =
          shortcut == 1 ? Qt::ControlModifier : shortcut == 2 ? Qt::AltModifier : Qt::ShiftModifier;
      // A mask test, so further modifiers do no harm: with shortcut 1, Ctrl+Shift+Enter posts too.
      // Enter without the wanted key falls through to the message box.
      if (key->modifiers() & wanted) {
        OnWrite();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CBasePostDlg::ApplyFont(const std::wstring& face, int point) {
  QFont font(ToQString(face));
  if (point > 0) font.setPointSize(point);
  setFont(font);
  for (QWidget* w : std::initializer_list<QWidget*>{nameLabel_, name_, mailLabel_, mail_, sage_, write_, message_})
    w->setFont(font);
  lineHeight_ = LineHeightFor(font);
  Relayout();
  update();
}

void CBasePostDlg::SetSage(bool on) {
  sageOn_ = on;
  sage_->setChecked(on);
  // The write button stands for the state of the whole form: without that test, turning sage off
  // during a post would reopen the mail field.
  mail_->setEnabled(!on && write_->isEnabled());
}

bool CBasePostDlg::GetSage() {
  sageOn_ = sage_->isChecked();
  return sageOn_;
}

void CBasePostDlg::OnSage() {
  sageOn_ = sage_->isChecked();
  mail_->setEnabled(!sageOn_);
}

void CBasePostDlg::InsertText(const std::wstring& text) {
  message_->textCursor().insertText(ToQString(text));
  pending_ = text;
}

void CBasePostDlg::FocusMessage() {
  if (!message_->isEnabled()) return;
  message_->setFocus(Qt::OtherFocusReason);
  message_->ensureCursorVisible();
}

void CBasePostDlg::EnableInput(bool on) {
  if (on) {
    name_->setEnabled(true);
    mail_->setEnabled(!sage_->isChecked());
    sage_->setEnabled(true);
    write_->setEnabled(true);
    if (!message_->isEnabled()) {
      message_->setEnabled(true);
      QTextCursor cursor = message_->textCursor();
      cursor.setPosition(selStart_);
      cursor.setPosition(selEnd_, QTextCursor::KeepAnchor);
      message_->setTextCursor(cursor);
      message_->ensureCursorVisible();
    }
    if (postedHere_) FocusMessage();
  } else {
    // Saves the selection only on the change to disabled, the counterpart of the restore above.
    // Anchor and position are kept apart so that a backward selection, say anchor 8 and position
    // 3, comes back with its caret at 3.
    if (message_->isEnabled()) {
      const QTextCursor cursor = message_->textCursor();
      selStart_ = cursor.anchor();
      selEnd_ = cursor.position();
      message_->setEnabled(false);
    }
    name_->setEnabled(false);
    mail_->setEnabled(false);
    sage_->setEnabled(false);
    write_->setEnabled(false);
    if (postedHere_) setFocus(Qt::OtherFocusReason);
  }
}

bool CBasePostDlg::UpdateInputState(bool wanted) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  const bool on = wanted && !r.posting;
  EnableInput(on);
  return on;
}

// Holds the lock from the flag test to the end of the broadcast. No other form can slip in a post
// between, and a result arriving on another thread waits in BroadcastResult until every form has
// been sent kPosting, so it cannot overtake that command.
void CBasePostDlg::OnWrite() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  if (r.posting) return;
  postedHere_ = true;
  const std::wstring name = FromQString(name_->text());
  const std::wstring mail = sage_->isChecked() ? std::wstring(L"sage") : FromQString(mail_->text());
  const std::wstring message = FromQString(message_->toPlainText());
  if (gl::GlobalValues::Get().bbsOperator.Post(name, mail, message)) {
    BroadcastPosting();
  } else {
    postedHere_ = false;  // the post slot is still busy: the forms stay usable
  }
}

void CBasePostDlg::OnPosting() { UpdateInputState(false); }

void CBasePostDlg::OnPostSucceeded() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  const bool mine = postedHere_;
  if (mine) {
    nameText_ = FromQString(name_->text());
    mailText_ = FromQString(mail_->text());
    sageOn_ = sage_->isChecked();
    auto& g = gl::GlobalValues::Get();
    const auto& board = g.config.detail.board;
    if (board.log) {
      utl::PostLogThread place;
      auto& manager = g.bbsOperator.Manager();
      manager.GetBoardTitle(place.boardTitle);
      manager.GetThreadTitle(place.threadTitle);
      manager.GetThreadUrl(place.threadUrl);
      utl::WritePostLog(g.programFolder.folder, board.logPath, place, nameText_, sageOn_ ? L"sage" : mailText_,
                        FromQString(message_->toPlainText()));
    }
    message_->clear();
    // Positions saved from the old text would lie past the end of the emptied message when
    // EnableInput restores them.
    selStart_ = selEnd_ = 0;
  }
  r.posting = false;
  UpdateInputState(true);
  // Runs once the inputs are usable again, with the registry lock still held. postedHere_ is
  // cleared only afterwards, since EnableInput needed it to give back the focus.
  if (mine && postSucceeded) postSucceeded();
  postedHere_ = false;
}

// Leaves the message as it is, so it can be sent again, and lets EnableInput restore the
// selection.
void CBasePostDlg::OnPostFailed() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  r.posting = false;
  UpdateInputState(true);
  postedHere_ = false;
}

void CBasePostDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// One row of labels, edits and buttons over the message; the edits share what is left, and
// when nothing is left the row slides left as a whole so the buttons stay reachable.
void CBasePostDlg::Relayout() {
  const qvl::ui::DialogUnits du(font());
  const int g = du.X(3), v = du.Y(3), t = du.Y(1), h = lineHeight_;
  const int labelName = nameLabel_->sizeHint().width(), labelMail = mailLabel_->sizeHint().width();
  const int sageWidth = sage_->sizeHint().width(), writeWidth = write_->sizeHint().width();
  const int top = v;
  int x = g;
  int positions[6];
  const int widths[6] = {labelName, 0, labelMail, 0, sageWidth, writeWidth};
  for (int i = 0; i < 6; ++i) {
    positions[i] = x;
    x += widths[i] + g;
  }
  const int overflow = x - width();
  int nameWidth = 0, mailWidth = 0;
  if (overflow > 0) {
    // Shifts the row so that the write button still ends one gap before the right edge; both edits
    // have width 0.
    for (int& p : positions) p -= overflow;
  } else {
    // The odd pixel goes into the gap after the name field: with 101 spare, both edits get 50, the
    // mail label and field move by 51 and the last two by 101.
    const int spare = -overflow, half = spare / 2;
    nameWidth = half;
    mailWidth = half;
    positions[2] += spare - half;
    positions[3] += spare - half;
    positions[4] += spare;
    positions[5] += spare;
  }
  nameLabel_->setGeometry(positions[0], top, labelName, h);
  name_->setGeometry(positions[1], top, nameWidth, h);
  mailLabel_->setGeometry(positions[2], top, labelMail, h);
  mail_->setGeometry(positions[3], top, mailWidth, h);
  sage_->setGeometry(positions[4], top, sageWidth, h);
  write_->setGeometry(positions[5], top - t, writeWidth, h + 2 * t);
  const int messageTop = top + h + v;
  // Keeps at least one row of height, even if that runs past the bottom edge, and never a negative
  // width.
  message_->setGeometry(v, messageTop, std::max(0, width() - 2 * v), std::max(h, height() - messageTop - v));
}
