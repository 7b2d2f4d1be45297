#pragma once

#include <string>

#include "recorder/dialogs/EditorDialog.h"

class QPlainTextEdit;
class QPushButton;

// "エディタ": one search pattern edited as lines, one alternative per line, checked for syntax
// errors on request. The page that owns it keeps it for its whole life.
class CEditorDlg : public EditorDialog {
public:
  explicit CEditorDlg(QWidget* parent = nullptr);

  bool SetSearchTitle();
  // The alternatives of the pattern, one per line (CR LF).
  bool SetPatternText(const std::wstring& pattern);
  // The non-empty lines joined with "|"; nothing when output is null.
  bool GetPatternText(std::wstring* output) const;

  void OnInitDialog() override;
  // Checks every line; the first failing one gets the caret at the error and the status bar
  // says why.
  void OnCheckRegex();

  QPlainTextEdit* Edit() const { return edit_; }
  QPushButton* CheckButton() const { return check_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  int MinimumWidth() const;

  std::wstring title;
  std::wstring text;  // CR LF line ends

protected:
  void RecalcLayout() override;
  void OnDestroy() override;

private:
  QPlainTextEdit* edit_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
