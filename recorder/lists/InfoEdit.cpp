/*
 * Runs the context-menu commands of a read-only text bar. The constructor binds each id to a
 * handler, and the menu is built with the same dispatcher that OnCommand uses, so both ways end in
 * one handler. The search commands first keep the selected text in storedSelection and then send
 * their id to the window the bar sits in.
 */
#include "recorder/lists/InfoEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"

CInfoEdit::CInfoEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  commands_.On(kCommandCopy, [this] { copy(); });
  commands_.On(kCommandSelectAll, [this] {
    setFocus(Qt::OtherFocusReason);
    selectAll();
    ensureCursorVisible();
  });
  for (int id : {kCommandSearchChannel, kCommandSearchGoogle}) {
    // sendEvent delivers before it returns, so the selection must be stored first for the receiver
    // to find the current text.
    commands_.On(id, [this, id] {
      StoreSelection();
      SendToMainWindow(id);
    });
  }
}

std::vector<qvl::ui::MenuItemSpec> CInfoEdit::MenuTable() {
  using qvl::ui::MenuItemSpec;
  return {{kCommandCopy, L"コピー(&C)"},
          MenuItemSpec::Separator(),
          {kCommandSelectAll, L"すべて選択(&A)"},
          MenuItemSpec::Separator(),
          {kCommandSearchChannel, L"チャンネル検索(&F)"},
          {kCommandSearchGoogle, L"Googleで検索(&G)"}};
}

bool CInfoEdit::OnCommand(int id) { return commands_.Dispatch(id); }

void CInfoEdit::StoreSelection() {
  const QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  storedSelection.clear();
  // Cut from toPlainText(), so line breaks are stored as \n. A caret at 5 gives mid(5, 0), an
  // empty string.
  if (start != 0 || end != 0) storedSelection = qvl::ui::FromQString(toPlainText().mid(start, end - start));
}

void CInfoEdit::SendToMainWindow(int id) {
  QWidget* main = window();
  // A bar without a parent is its own window() and has nobody to send to.
  if (!main || main == this) return;
  qvl::ui::AppMessageEvent command(qvl::ui::kWmCommand, id, 0);
  QCoreApplication::sendEvent(main, &command);
}

void CInfoEdit::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // The menu is destroyed on return, so showMenu must not keep the reference.
  std::unique_ptr<QMenu> menu(qvl::ui::BuildMenu(MenuTable(), &commands_, nullptr));
  if (showMenu) {
    showMenu(*menu);
  } else {
    menu->exec(event->globalPos());
  }
}

void CInfoEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();  // keeps the selection for the menu
    return;
  }
  QPlainTextEdit::mousePressEvent(event);
}

void CInfoEdit::mouseMoveEvent(QMouseEvent* event) {
  // The wheel then scrolls the bar under the cursor.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != this) setFocus(Qt::MouseFocusReason);
  QPlainTextEdit::mouseMoveEvent(event);
}
