#pragma once

#include <optional>
#include <string>

class QWidget;

namespace qvl::ui {

// The filter text of a Windows open-file dialog ("name (patterns)|patterns|...||") as Qt's name
// filters ("name (patterns);;..."). "*.*" becomes "*": file names here need not have an extension.
std::wstring QtFileFilter(const std::wstring& filter);

// The open-file dialog: an existing file, its full path; nothing when cancelled. start is the
// folder (or a file in it) to open at; empty, the last folder. A filter that asks for programs
// ("*.exe") keeps its label and lists the folder's executable files and its folders.
std::optional<std::wstring> ChooseOpenFile(QWidget* parent, const std::wstring& filter,
                                           const std::wstring& start = {});

}  // namespace qvl::ui
