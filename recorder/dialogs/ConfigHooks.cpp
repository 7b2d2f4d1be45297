#include "recorder/dialogs/ConfigHooks.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>

#include <memory>
#include <vector>

#include "platform/file/PathText.h"
#include "platform/system/SoundPlayer.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorChooser.h"

std::wstring QtFileFilter(const std::wstring& filter) {
  std::vector<std::wstring> parts;
  std::wstring::size_type start = 0;
  while (start <= filter.size()) {
    const auto bar = filter.find(L'|', start);
    if (bar == std::wstring::npos) {
      parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::wstring result;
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
    if (!result.empty()) result += L";;";
    result += name + L" (" + qtPatterns + L")";
  }
  return result;
}

ConfigHooks ConfigHooks::Standard() {
  using qvl::ui::FromQString;
  using qvl::ui::ToQString;
  ConfigHooks hooks;
  hooks.chooseFile = [](QWidget* parent, const std::wstring& filter) -> std::optional<std::wstring> {
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), ToQString(QtFileFilter(filter)));
    if (path.isEmpty()) return std::nullopt;
    return FromQString(path);
  };
  hooks.chooseFolder = [](QWidget* parent, const std::wstring& title,
                          const std::wstring& start) -> std::optional<std::wstring> {
    const QString path = QFileDialog::getExistingDirectory(parent, ToQString(title), ToQString(start));
    if (path.isEmpty()) return std::nullopt;
    return FromQString(path);
  };
  hooks.chooseColor = ChooseColor;
  auto player = std::make_shared<std::unique_ptr<qvl::system::SoundPlayer>>();
  hooks.playSound = [player](const std::wstring& path) {
    if (!*player) *player = std::make_unique<qvl::system::SoundPlayer>();
    // A file that cannot be played still makes a sound, as the system's default sound would.
    if (!(*player)->Play(qvl::file::ToPath(path))) QApplication::beep();
  };
  hooks.trackMenu = [](QMenu& menu) { menu.exec(QCursor::pos()); };
  return hooks;
}
