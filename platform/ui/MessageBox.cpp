/*
 * Decodes a Windows-style type value into a QMessageBox, runs it and maps the button pressed to an
 * ID value. A hook, when set, gives the answer instead, before any box is created. The hook is
 * shared by the whole process and guarded by one mutex.
 */
#include "platform/ui/MessageBox.h"

#include <QMessageBox>

#include <mutex>

#include "platform/ui/PlainText.h"

namespace qvl::ui {
namespace {

std::mutex hookLock;
std::function<int(const MessageBoxRequest&)> messageBoxHook;

}  // namespace

void SetMessageBoxHook(std::function<int(const MessageBoxRequest&)> hook) {
  std::lock_guard guard(hookLock);
  messageBoxHook = std::move(hook);
}

int MessageBox(QWidget* parent, const std::wstring& text, const std::wstring& caption, unsigned type) {
  {
    std::lock_guard guard(hookLock);
    // The hook runs with the lock held, so it must not call MessageBox or SetMessageBoxHook
    // itself: the mutex is not recursive.
    if (messageBoxHook) return messageBoxHook({text, caption, type});
  }
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  box.setWindowTitle(ToQString(caption));
  // Each part of type has its own bits: 0x124 holds 0x20 for the question icon, 0x4 for Yes and
  // No, and 0x100 to make No the default.
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  const bool second = (type & MB_DEFBUTTON2) != 0;
  // Returned when exec() reports none of the four buttons; the cases without a Cancel button
  // replace it with an answer they do offer.
  int escapeAnswer = IDCANCEL;
  switch (type & 0xF) {
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(second ? QMessageBox::Cancel : QMessageBox::Ok);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
      escapeAnswer = IDNO;
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      escapeAnswer = IDOK;
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return escapeAnswer;
  }
}

}  // namespace qvl::ui
