/*
 * Turns a Windows-style filter string into Qt name filters and runs a modal open-file dialog with
 * them. One parser splits the string into pairs of label and patterns. The plain conversion joins
 * the resulting texts with ";;", while the dialog takes the same texts as a list and hands those
 * that ask for programs to ProgramFileFilter before it runs.
 */
#include "platform/ui/OpenFileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include <vector>

#include "platform/ui/PlainText.h"
#include "platform/ui/ProgramFileFilter.h"

namespace qvl::ui {

namespace {

struct NameFilter {
  std::wstring text;  // "name (patterns)" as Qt reads it
  bool program = false;
};

// "Programs (*.exe)|*.exe|All|*.*||" splits into six parts, the last two empty, and gives
// "Programs (*.exe)", marked as a program filter, and "All (*)".
std::vector<NameFilter> NameFilters(const std::wstring& filter) {
  std::vector<std::wstring> parts;
  std::wstring::size_type start = 0;
  // start may equal the size after a trailing bar; the search then finds nothing and an empty last
  // part is added.
  while (start <= filter.size()) {
    const auto bar = filter.find(L'|', start);
    if (bar == std::wstring::npos) {
      parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<NameFilter> result;
  // A label with no pattern part after it is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the "||" end
    std::wstring patterns = parts[i + 1];
    for (auto& c : patterns)
      if (c == L';') c = L' ';
    std::wstring name = parts[i];
    // Qt reads the patterns from the text inside the last parentheses of the name.
    const auto open = name.rfind(L'(');
    if (open != std::wstring::npos) name.erase(open);
    while (!name.empty() && name.back() == L' ') name.pop_back();
    // Rebuilt piece by piece, so that doubled separators vanish: "*.txt; *.*" becomes "*.txt *".
    std::wstring qtPatterns;
    std::wstring::size_type from = 0;
    while (from < patterns.size()) {
      auto end = patterns.find(L' ', from);
      if (end == std::wstring::npos) end = patterns.size();
      std::wstring one = patterns.substr(from, end - from);
      if (one == L"*.*") one = L"*";
      if (!one.empty()) qtPatterns += (qtPatterns.empty() ? L"" : L" ") + one;
      from = end + 1;
    }
    // Windows' programs end in ".exe"; ours are told by their mode.
    result.push_back({name + L" (" + qtPatterns + L")", qtPatterns == L"*.exe"});
  }
  return result;
}

}  // namespace

std::wstring QtFileFilter(const std::wstring& filter) {
  std::wstring result;
  for (const NameFilter& f : NameFilters(filter)) {
    if (!result.empty()) result += L";;";
    result += f.text;
  }
  return result;
}

std::optional<std::wstring> ChooseOpenFile(QWidget* parent, const std::wstring& filter, const std::wstring& start) {
  QFileDialog dialog(parent, QString(), ToQString(start));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList all, programs;
  for (const NameFilter& f : NameFilters(filter)) {
    all << ToQString(f.text);
    if (f.program) programs << ToQString(f.text);
  }
  dialog.setNameFilters(all);
  if (!programs.isEmpty()) ProgramFileFilter::Install(dialog, programs);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // An accepted dialog without a usable path counts as cancelled.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  return FromQString(chosen.front());
}

}  // namespace qvl::ui
