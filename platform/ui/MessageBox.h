#pragma once

#include <functional>
#include <string>

class QWidget;

namespace qvl::ui {

// The MessageBox choices the programs use, with their Windows values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
  std::wstring text;
  std::wstring caption;
  unsigned type = MB_OK;
};

// Shows a modal message box with the text as plain text; the answer as IDOK, IDYES, ...
// Closing it without a button gives IDCANCEL (IDNO for MB_YESNO).
int MessageBox(QWidget* parent, const std::wstring& text, const std::wstring& caption, unsigned type);

// Tests answer message boxes here instead of showing them; an empty hook shows them again.
void SetMessageBoxHook(std::function<int(const MessageBoxRequest&)> hook);

}  // namespace qvl::ui
