/*
 * Supplies the option pages with hooks that open real dialogs and menus and play real sounds.
 * editPattern and editFileName stay empty, which makes the pages run their own editors.
 */
#include "recorder/dialogs/ConfigHooks.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>

#include <memory>

#include "platform/file/PathText.h"
#include "platform/system/SoundPlayer.h"
#include "platform/ui/OpenFileDialog.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ColorChooser.h"

ConfigHooks ConfigHooks::Standard() {
  using qvl::ui::FromQString;
  using qvl::ui::ToQString;
  ConfigHooks hooks;
  hooks.chooseFile = [](QWidget* parent, const std::wstring& filter) { return qvl::ui::ChooseOpenFile(parent, filter); };
  hooks.chooseFolder = [](QWidget* parent, const std::wstring& title,
                          const std::wstring& start) -> std::optional<std::wstring> {
    const QString path = QFileDialog::getExistingDirectory(parent, ToQString(title), ToQString(start));
    // Qt returns an empty string on cancel; as nullopt it tells the page to keep its folder.
    if (path.isEmpty()) return std::nullopt;
    return FromQString(path);
  };
  hooks.chooseColor = ChooseColor;
  // std::function needs a copyable callable, so the unique_ptr sits in a shared_ptr; copies of the
  // hook share one player, made at the first sound.
  auto player = std::make_shared<std::unique_ptr<qvl::system::SoundPlayer>>();
  hooks.playSound = [player](const std::wstring& path) {
    if (!*player) *player = std::make_unique<qvl::system::SoundPlayer>();
    // A file that cannot be played still makes a sound, as the system's default sound would.
    if (!(*player)->Play(qvl::file::ToPath(path))) QApplication::beep();
  };
  // exec returns only when the menu has closed, so the caller may destroy the menu right
  // afterwards.
  hooks.trackMenu = [](QMenu& menu) { menu.exec(QCursor::pos()); };
  return hooks;
}
