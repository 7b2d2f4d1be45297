#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CFormatEditorDlg;
class QWidget;

// A list-line template rendered with every $-code's sample label into a buffer of that many
// characters: line breaks as real breaks (lineBreaks) or as visible markers. Nothing when the
// template does not expand.
std::optional<std::wstring> RenderSampleTemplate(const std::wstring& templ, bool lineBreaks, std::size_t capacity);

// The format editor on a template with its line-break mode: the edited text after OK.
using FormatEditHook =
    std::function<std::optional<std::wstring>(QWidget* parent, const std::wstring& text, int lineBreakMode)>;
// Asks the hook when one is set (tests), else runs the editor, made on first use so that it
// keeps its size between showings.
std::optional<std::wstring> RunFormatEditor(const FormatEditHook& hook, std::unique_ptr<CFormatEditorDlg>& editor,
                                            QWidget* parent, const std::wstring& text, int lineBreakMode);
