/*
 * Runs the board bar: paints the strip from the operator's current texts, lays out the post box
 * below it, and turns pointer input into overlay changes and commands for the host. Callbacks from
 * the engine only post command numbers, which event() receives and OnCommand dispatches. OnPost
 * sets posting_ and disables the box; the success or failure command ends that state. A
 * postBoxHeight_ of 0 means the bar has no post box, and layout, strip and height updates all go
 * by it.
 */
#include "player/window/BBSDlg.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>


#include "board/engine/CallbackIds.h"
#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/PlainText.h"
#include "utl/PostLog.h"
#include "player/window/BarFont.h"

namespace {

// Maps an engine event code to the command in bbs::kEventCommands. A code not in the table gives
// kUpdateAll, which OnCommand handles as a plain repaint.
int EventCommand(int code) {
  for (const auto& entry : bbs::kEventCommands) {
    if (entry.code == code) return entry.player.id;
  }
  return CBBSDlg::kUpdateAll;
}

QFont BoldOf(const QFont& font) {
  QFont bold = font;
  bold.setWeight(QFont::Bold);
  return bold;
}

}  // namespace

CBBSDlg::CBBSDlg(gl::GlobalValues& global, network::PeerCastManager& peercast, Host host, QWidget* parent)
    : QWidget(parent), global_(global), peercast_(peercast), host_(std::move(host)) {
  // Qt no longer clears the background first, so Paint must cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held, and resting the pointer would
  // never start the popup timer.
  setMouseTracking(true);
  font_ = utl::FontFromLogFont(look_.font);
  bold_ = BoldOf(font_);
  postFont_ = utl::FontFromLogFont(look_.editFont);
  postBox_ = new CIMEEdit(this);
  postBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  postBox_->setFont(postFont_);
  postBox_->installEventFilter(this);
  send_ = new QPushButton(QStringLiteral("送信"), this);
  // A click on the button leaves the keyboard focus in the post box.
  send_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(send_, &QPushButton::clicked, this, [this] { OnPost(); });
  QObject::connect(postBox_, &QPlainTextEdit::textChanged, this, [this] {
    // While a post is under way the box is disabled and this does nothing; OnPostSucceeded
    // therefore updates the height itself after clearing the text.
    if (postBox_->isEnabled()) UpdatePostBoxHeight();
  });
  for (QTimer* timer : {&popupTimer_, &statusTimer_, &postTimer_}) timer->setSingleShot(true);
  QObject::connect(&popupTimer_, &QTimer::timeout, this, [this] { OnPopupTimer(); });
  QObject::connect(&statusTimer_, &QTimer::timeout, this, [this] { OnStatusTimer(); });
  QObject::connect(&postTimer_, &QTimer::timeout, this, [this] { OnPostTimer(); });

  overlay_ = std::make_unique<CResDlg>(global_.bbsOperator, global_.callbacks, global_.config.detail.board);
  overlay_->SetOwner(this);
  overlay_->Refresh();

  // Workers reach the bar only through these posts; a handle whose window went posts nothing.
  const qvl::ui::WindowHandle handle = target_.Handle();
  peercast_.onUpdated.Set([handle] { handle.PostCommand(kChannelInfoUpdated); });
  global_.bbsOperator.onPostResult.Set([handle](bool ok) { handle.PostCommand(ok ? kPostSucceeded : kPostFailed); });
  global_.bbsOperator.onEvent.Set([handle](int code) { handle.PostCommand(EventCommand(code)); });
  LayoutControls();
}

CBBSDlg::~CBBSDlg() {
  // The operator and the manager are only referenced here, so their callbacks are replaced before
  // the bar goes. The overlay is destroyed last but still ahead of the other members, while its
  // owner is whole.
  target_.Clear();
  peercast_.onUpdated.Set([] {});
  global_.bbsOperator.onPostResult.Set([](bool) {});
  global_.bbsOperator.onEvent.Set([](int) {});
  overlay_.reset();
}

void CBBSDlg::ApplyConfig(const sl::BBSConfig& look, const sl::ResConfig& overlayLook) {
  look_ = look;
  font_ = utl::FontFromLogFont(look_.font);
  bold_ = BoldOf(font_);
  postFont_ = utl::FontFromLogFont(look_.editFont);
  postBox_->setFont(postFont_);
  stripHeight_ = utl::GetFontLineHeight(font_) + 2 * look_.marginY;
  // Measured after setFont, because CalcPostBoxHeight reads the font from the box itself.
  postBoxHeight_ = global_.config.window.show.edit ? CalcPostBoxHeight() : 0;
  update();
  overlay_->SetConfig(overlayLook, stripHeight_);
}

void CBBSDlg::ShowBar(bool show, bool withPostBox) {
  barShown_ = show;
  setVisible(show);
  setEnabled(show);
  if (withPostBox) {
    // With a post still under way the box is shown but stays disabled until the result arrives.
    if (show && !posting_) {
      EnablePostBox(true);
    } else {
      postBox_->setEnabled(false);
      send_->setEnabled(false);
    }
    if (postBoxHeight_ == 0) postBoxHeight_ = CalcPostBoxHeight();
  } else {
    postBox_->setEnabled(false);
    send_->setEnabled(false);
    postBoxHeight_ = 0;
  }
  LayoutControls();
}

void CBBSDlg::FocusPostEdit() {
  if (!postBox_->isEnabled()) return;
  postBox_->setFocus(Qt::OtherFocusReason);
  postBox_->ensureCursorVisible();
}

void CBBSDlg::EnablePostBox(bool enable) {
  if (enable) {
    send_->setEnabled(true);
    if (!postBox_->isEnabled()) {
      postBox_->setEnabled(true);
      postBox_->ensureCursorVisible();
    }
    FocusPostEdit();
  } else {
    postBox_->setEnabled(false);  // the cursor and selection stay in the document
    send_->setEnabled(false);
    setFocus(Qt::OtherFocusReason);
  }
}

// A post under way overrides the request: the box stays disabled and the result is false. Callers
// ending a post must clear posting_ first.
bool CBBSDlg::ResumePostBox(bool enable) {
  const bool on = enable && !posting_;
  EnablePostBox(on);
  return on;
}

int CBBSDlg::CalcPostBoxHeight() const {
  const int line = utl::GetFontLineHeight(postBox_->font());
  if (line <= 0) return 0;
  // Wrapping is off, so each text block is one line. The first takes 65/40 of the line height and
  // further ones a plain line: at 16 pixels, one line gives 26 and three give 26 + 32 = 58.
  const int lines = std::max(1, postBox_->document()->blockCount());
  return line * 65 / 40 + (lines - 1) * line;
}

void CBBSDlg::UpdatePostBoxHeight() {
  const int height = CalcPostBoxHeight();
  // A height of 0 means the box is switched off; a text change must not bring it back.
  if (height == postBoxHeight_ || postBoxHeight_ == 0) return;
  const int difference = height - postBoxHeight_;
  // Stored before the host is called, since a resize of the bar inside that call runs
  // LayoutControls, which reads it. Growing from 26 to 42 asks the host for 16 more pixels.
  postBoxHeight_ = height;
  if (host_.resizeBy) host_.resizeBy(difference);
  LayoutControls();
}

void CBBSDlg::LayoutControls() {
  const int w = width();
  const int h = height();
  const int b = postBoxHeight_;
  // Both controls hang from the bottom edge, the button taking the right 30 pixels; max keeps the
  // box's width from going negative in a narrow bar.
  postBox_->setGeometry(0, h - b, std::max(0, w - 30), b);
  send_->setGeometry(std::max(0, w - 30), h - b, 30, b);
  postBox_->setVisible(b > 0);
  send_->setVisible(b > 0);
}

QRect CBBSDlg::Strip() const { return QRect(0, 0, width(), std::max(0, height() - postBoxHeight_)); }

QRect CBBSDlg::TextArea() const { return Strip().adjusted(look_.marginX, 0, -look_.marginX, 0); }

// Uses the counter width of the last paint. It is 0 before the first paint or with the counter
// hidden, so callers test counterWidth_ before trusting a hit.
QRect CBBSDlg::CounterArea() const {
  const QRect text = TextArea();
  const int left = std::max(text.left(), text.right() + 1 - counterWidth_);
  return QRect(left, text.top(), text.right() + 1 - left, text.height());
}

BBSBarPainter::Texts CBBSDlg::CurrentTexts() const {
  BBSBarPainter::Texts texts;
  bbs::BBSOperator& op = global_.bbsOperator;
  op.title.Get(texts.title);
  if (progress_.empty()) {
    op.status.Get(texts.status);
  } else {
    texts.status = progress_;
  }
  op.postText.Get(texts.post);
  texts.counterShown = global_.config.window.bbsCounter;
  int seconds = 0;
  texts.counter = op.countdown.Get(seconds) ? std::to_wstring(seconds) : L"---";
  texts.ended = op.Manager().IsThreadFull();
  return texts;
}

void CBBSDlg::Paint(QPainter& painter) {
  // Covers the area beside and behind the post box too, which the strip's own painting leaves out.
  painter.fillRect(rect(), utl::ToQColor(look_.color[1]));
  placed_ = BBSBarPainter::Paint(painter, Strip(), width(), look_, font_, bold_, CurrentTexts());
  counterWidth_ = placed_.counterWidth;
}

void CBBSDlg::paintEvent(QPaintEvent*) {
  // Drawn whole into one image, so the frequent repaints do not flicker.
  QImage image(size(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    Paint(painter);
  }
  QPainter(this).drawImage(0, 0, image);
}

void CBBSDlg::resizeEvent(QResizeEvent*) {
  LayoutControls();
  update();
}

void CBBSDlg::Send(int command) const {
  if (host_.command) host_.command(command);
}

std::wstring CBBSDlg::Mail() const { return global_.config.dialog.bbsSage ? L"sage" : L""; }

void CBBSDlg::OnPost() {
  if (posting_) return;
  // The text stays in the box until the post succeeds: the log reads it from there, and after a
  // failure it can be sent again.
  const std::wstring message = qvl::ui::FromQString(postBox_->toPlainText());
  global_.bbsOperator.Post(L"", Mail(), message);
  // The result comes back as a posted command, so it is handled after this flag is set.
  posting_ = true;
  EnablePostBox(false);
}

void CBBSDlg::OnPostSucceeded() {
  const sl::BoardConfig& board = global_.config.detail.board;
  // Logging comes before clear(), as the logged message is read from the box.
  if (board.log) {
    utl::PostLogThread thread;
    const bbs::BBSManager& manager = global_.bbsOperator.Manager();
    manager.GetBoardTitle(thread.boardTitle);
    manager.GetThreadTitle(thread.threadTitle);
    manager.GetThreadUrl(thread.threadUrl);
    utl::WritePostLog(global_.programFolder.folder, board.logPath, thread, L"", Mail(),
                      qvl::ui::FromQString(postBox_->toPlainText()));
  }
  postBox_->clear();
  UpdatePostBoxHeight();
  posting_ = false;
  ResumePostBox(true);
  if (board.hide) {
    global_.config.window.show.edit = !global_.config.window.show.edit;
    if (host_.relayout) host_.relayout();
  }
}

void CBBSDlg::OnPostFailed() {
  posting_ = false;
  ResumePostBox(true);
}

void CBBSDlg::OnChannelInfoUpdated() {
  if (!global_.config.detail.board.contact) return;
  std::wstring url;
  if (!peercast_.GetContactUrl(url)) return;
  // A channel update that repeats the open contact URL is ignored, so the thread is not opened
  // anew each time.
  if (global_.currentContact.empty() || url != global_.currentContact) {
    const bbs::BoardControl control = global_.config.detail.board;
    global_.bbsOperator.Open(url, control, global_.config.detail.board.movableContact, true);
  }
}

void CBBSDlg::OnBrowserProgress() {
  std::wstring text;
  // Without a progress text progress_ becomes empty, and CurrentTexts falls back to the engine's
  // status.
  if (!host_.browserProgress || !host_.browserProgress(text)) text.clear();
  progress_ = std::move(text);
  update();
}

void CBBSDlg::OnPopupTimer() {
  // Lifts the hold HidePopup may have set; the overlay is placed before it is shown, so it does
  // not appear at its old position.
  global_.bbsOperator.SetHold(false);
  overlay_->Reposition();
  overlay_->update();
  overlay_->Show(true);
}

void CBBSDlg::OnStatusTimer() {
  auto& status = global_.bbsOperator.status;
  {
    // Held from the comparison to the Set, so that a status another thread stores in between is
    // not wiped.
    auto lock = status.Lock();
    std::wstring now;
    if (status.Get(now) && now == statusToClear_) status.Set(L"");
  }
  update();
}

void CBBSDlg::OnPostTimer() {
  global_.bbsOperator.postText.Set(L"");
  update();
}

void CBBSDlg::OnCommand(int command) {
  switch (command) {
    case kChannelInfoUpdated:
      OnChannelInfoUpdated();
      break;
    case kPostSucceeded:
      OnPostSucceeded();
      break;
    case kPostFailed:
      OnPostFailed();
      break;
    case kUpdateStatus:
      // A status meant to stay cancels the pending clearing of the one before it.
      statusTimer_.stop();
      update();
      break;
    case kUpdatePost:
      postTimer_.stop();
      update();
      break;
    case kStatusLater:
      // Emptied first, so an earlier text is not kept for the comparison if the operator has no
      // status now.
      statusToClear_.clear();
      global_.bbsOperator.status.Get(statusToClear_);
      statusTimer_.start(kStatusClearMs);
      update();
      break;
    case kPostLater:
      // Starting again restarts the running timer, so a newer post text gets the full 3000 ms.
      postTimer_.start(kStatusClearMs);
      update();
      break;
    case kBrowserProgress:
      OnBrowserProgress();
      break;
    default:
      // A repaint is enough for title and counter changes, because CurrentTexts fetches the values
      // anew.
      update();
      break;
  }
}

bool CBBSDlg::event(QEvent* e) {
  if (e->type() == qvl::ui::AppMessageEvent::EventType()) {
    const auto* message = static_cast<qvl::ui::AppMessageEvent*>(e);
    if (message->message == qvl::ui::kWmCommand) OnCommand(static_cast<int>(message->wParam));
    return true;
  }
  return QWidget::event(e);
}

bool CBBSDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == postBox_ && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Swallowed here, so Escape goes neither to the edit nor up to the bar's parents.
    if (key->key() == Qt::Key_Escape) return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const int shortcut = global_.config.detail.board.shortcut;
      // 1 selects Ctrl, 2 Alt and any other value Shift. Enter without the chosen key falls
      // through to the edit as ordinary input.
      const Qt::KeyboardModifier chosen =
          shortcut == 1 ? Qt::ControlModifier : shortcut == 2 ? Qt::AltModifier : Qt::ShiftModifier;
      if (key->modifiers() & chosen) {
        OnPost();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

void CBBSDlg::HidePopup() {
  popupTimer_.stop();
  overlay_->Show(false);
  // The hold is set only when the browser view is off as well.
  if (!global_.config.window.show.browser) global_.bbsOperator.SetHold(true);
}

void CBBSDlg::StartPopupTimer() {
  const int delay = global_.config.detail.board.delay;
  if (delay > 0) {
    // Every move over the text restarts the timer: with a delay of 500 the overlay comes 500 ms
    // after the last move. A delay of 0 or less shows it at once.
    popupTimer_.start(delay);
  } else {
    OnPopupTimer();
  }
}

void CBBSDlg::OnMouseMove(const QPoint& point) {
  if (counterWidth_ > 0 && CounterArea().contains(point)) {
    setCursor(Qt::PointingHandCursor);
  } else if (!TextArea().contains(point)) {
    // HidePopup also sets the hold, so it runs only for a visible overlay; a timer still waiting
    // is stopped either way.
    if (overlay_->isVisible()) HidePopup();
    popupTimer_.stop();
    setCursor(Qt::ArrowCursor);
    return;
  }
  StartPopupTimer();
}

void CBBSDlg::OnMouseLeave() {
  // Moving onto the overlay also makes the pointer leave the bar; hiding it then would close it
  // just as the pointer reached it.
  if (overlay_->isVisible() && overlay_->geometry().contains(QCursor::pos())) return;
  HidePopup();
  setCursor(Qt::ArrowCursor);
}

void CBBSDlg::KeepPostFocus() {
  if (postBox_->isEnabled()) FocusPostEdit();
}

void CBBSDlg::OnLButtonDown(const QPoint& point) {
  KeepPostFocus();
  // Tested first because the counter lies inside the text area and would otherwise open the thread
  // selection.
  if (counterWidth_ > 0 && CounterArea().contains(point)) {
    counterPressed_ = true;
    setCursor(Qt::PointingHandCursor);
    Send(kAutoReload);
  } else if (TextArea().contains(point)) {
    HidePopup();
    Send(kThreadSelect);
  }
}

void CBBSDlg::OnLButtonUp(const QPoint&) {
  if (!counterPressed_) return;
  setCursor(Qt::PointingHandCursor);
  counterPressed_ = false;
}

void CBBSDlg::OnRButtonDown(const QPoint&) { KeepPostFocus(); }

void CBBSDlg::OnRButtonUp(const QPoint& point) {
  // Qt sends the release to the widget that got the press, so the pointer may have left the strip
  // by now; then no menu opens.
  if (point.y() < 0 || point.y() >= stripHeight_ || point.x() < 0 || point.x() >= width()) return;
  HidePopup();
  Send(kBoardMenu);
}

void CBBSDlg::OnMButtonDown(const QPoint& point) {
  const auto& mouse = global_.config.operation.bbs;
  if (mouse.transfer) {
    if (host_.middleTransfer) host_.middleTransfer(parentWidget() ? mapToParent(point) : point);
  } else if (host_.mouseAction) {
    host_.mouseAction(mouse.mclick);
  }
}

void CBBSDlg::mouseMoveEvent(QMouseEvent* e) { OnMouseMove(e->position().toPoint()); }

void CBBSDlg::mousePressEvent(QMouseEvent* e) {
  const QPoint point = e->position().toPoint();
  if (e->button() == Qt::LeftButton) OnLButtonDown(point);
  if (e->button() == Qt::RightButton) OnRButtonDown(point);
  if (e->button() == Qt::MiddleButton) OnMButtonDown(point);
}

// Qt delivers the second press of a quick pair as a double-click; passing it on makes both clicks
// count.
void CBBSDlg::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CBBSDlg::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint point = e->position().toPoint();
  if (e->button() == Qt::LeftButton) OnLButtonUp(point);
  if (e->button() == Qt::RightButton) OnRButtonUp(point);
}

void CBBSDlg::leaveEvent(QEvent*) { OnMouseLeave(); }
