/*
 * Renders templates with sample labels and runs the format editor on a text, through a hook or an
 * editor that the caller owns.
 */
#include "recorder/dialogs/FormatEditing.h"

#include "platform/ui/MessageBox.h"
#include "recorder/channels/LineTemplate.h"
#include "recorder/dialogs/FormatEditorDlg.h"

std::optional<std::wstring> RenderSampleTemplate(const std::wstring& templ, bool lineBreaks, std::size_t capacity) {
  std::wstring rendered;
  if (!ExpandLineTemplate(true, lineBreaks, templ, rendered, capacity, nullptr)) return std::nullopt;
  return rendered;
}

std::optional<std::wstring> RunFormatEditor(const FormatEditHook& hook, std::unique_ptr<CFormatEditorDlg>& editor,
                                            QWidget* parent, const std::wstring& text, int lineBreakMode) {
  if (hook) return hook(parent, text, lineBreakMode);
  if (!editor) editor = std::make_unique<CFormatEditorDlg>(parent);
  // A reused editor still holds the values of its last showing, so both fields are set before each
  // DoModal.
  editor->text = text;
  editor->lineBreakMode = lineBreakMode;
  if (editor->DoModal() != qvl::ui::IDOK) return std::nullopt;
  return editor->text;
}
