#include "player/window/OptionsWiring.h"

#include "player/engine/DSPlayer.h"
#include "player/options/OptionDlg.h"
#include "player/settings/GlobalValues.h"
#include "player/window/MainDlg.h"

void WireOptions(gl::GlobalValues& global, sl::PlayerConfig& fileImage, PlayerServices& services, CMainDlg& dialog) {
  dsp::DSPlayer& p = *services.player;
  dialog.runOptions = [&global, &dialog, &p, image = &fileImage] {
    COptionDlg options(global.config, global.programFolder.folder, &dialog);
    COperationShortcutDlg::Names names;
    names.command = [](std::uint32_t id) { return utl::ShortcutManager::CommandName(id); };
    names.key = [](std::uint32_t key) { return utl::ShortcutManager::KeyName(key); };
    names.modifier = [](std::uint32_t mod) { return utl::ShortcutManager::ModifierName(mod); };
    options.SetShortcutNames(names);
    const bool ok = options.exec() == QDialog::Accepted;
    if (ok) {
      global.config = options.Config();
      auto& c = global.config;
      p.setConnectSettings(c.detail.network);
      p.setTypeSettings(c.detail.type);
      p.setDecoders(dsp::BuildConfig::PreferredDecoders(c.detail));
      dialog.ApplyOptions();
      image->TakeSections(c);
      image->Save(global.programFolder.folder);
    }
    options.TakeRemembered(global.config);
  };
}
