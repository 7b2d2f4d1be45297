#pragma once

#include <QString>

#include <string>
#include <string_view>

class QLabel;

namespace qvl::ui {

// Wide text (UTF-32 here) to and from Qt's UTF-16 at the window boundary.
QString ToQString(std::wstring_view text);
std::wstring FromQString(const QString& text);

// Texts from outside (channel names, posts, server replies) shown as they are, never as markup
// or mnemonics.
QString MenuText(std::wstring_view text);     // "&" doubled
QString ToolTipText(std::wstring_view text);  // escaped rich text that shows the plain text
void SetPlainLabel(QLabel& label, std::wstring_view text);

}  // namespace qvl::ui
