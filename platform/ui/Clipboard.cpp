/*
 * Moves text between std::wstring and the system clipboard through QString; reading without a
 * clipboard gives an empty string, not an error.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/ui/PlainText.h"

namespace qvl::ui {

bool CopyToClipboard(const std::wstring& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(ToQString(text), QClipboard::Clipboard);
  return true;
}

std::wstring ClipboardText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? FromQString(clipboard->text(QClipboard::Clipboard)) : std::wstring();
}

}  // namespace qvl::ui
