#pragma once

#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "recorder/dialogs/CodeInsertMenu.h"
#include "recorder/dialogs/EditorDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "書式設定": one display-format template (list line parts, the header tooltip, the information
// bar) with a preview rendered from sample labels.
class CFormatEditorDlg : public EditorDialog {
public:
  explicit CFormatEditorDlg(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void UpdatePreview();
  void InsertCodeAtCaret(const std::wstring& code);
  // Runs a command of the menu bar as choosing it would.
  bool OnCommand(int id) { return dispatcher_.Dispatch(id); }

  // The menu bar's pop-ups: "YPの項目", "その他の項目", "記号".
  static const std::vector<CodeMenuPopup>& CodeMenu();
  static constexpr std::size_t kPreviewCapacity = 1024;

  QLineEdit* TemplateEdit() const { return template_; }
  QPlainTextEdit* PreviewEdit() const { return preview_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  std::wstring PreviewText() const;

  // 0: a part of a list line; 1: the header tooltip and the information bar, which may span lines.
  int lineBreakMode = 0;
  std::wstring text;

protected:
  void RecalcLayout() override;
  void OnDestroy() override;

private:
  qvl::ui::CommandDispatcher dispatcher_;
  QPlainTextEdit* preview_ = nullptr;
  QLineEdit* template_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
