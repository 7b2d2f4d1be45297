#pragma once

#include <string>

namespace qvl::ui {

// Puts the text on the clipboard (and the X11 selection stays as it is); false without a
// clipboard.
bool CopyToClipboard(const std::wstring& text);
std::wstring ClipboardText();

}  // namespace qvl::ui
