#pragma once

#include <string>

#include "recorder/dialogs/EditorDialog.h"

class QPlainTextEdit;

// "テキスト": a long text shown read-only, opened at its end (the notification log). It has no
// buttons; the close box ends it.
class CTextDlg : public EditorDialog {
public:
  explicit CTextDlg(QWidget* parent = nullptr);

  // Every CR dropped, every LF made CR LF.
  void SetText(const std::wstring& value);
  void OnInitDialog() override;

  QPlainTextEdit* Edit() const { return edit_; }

  std::wstring title;
  std::wstring text;

protected:
  void RecalcLayout() override;

private:
  QPlainTextEdit* edit_ = nullptr;
};
