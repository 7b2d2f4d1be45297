#include "player/window/OptionsWiring.h"

#include "player/engine/DSPlayer.h"
#include "player/options/DetailEndDlg.h"
#include "player/options/OptionDlg.h"
#include "player/options/VideoAdjustDlg.h"
#include "player/settings/GlobalValues.h"
#include "player/window/MainDlg.h"

namespace {

void TakeProcAmp(dsp::VideoControl& target, const dsp::VideoControl& source) {
  target.procamp = source.procamp;
  target.brightness = source.brightness;
  target.contrast = source.contrast;
  target.hue = source.hue;
  target.saturation = source.saturation;
}

// The video page talks to the running picture; every call only tries the engine's lock.
void WireVideoPage(CVideoAdjustDlg& page, dsp::DSPlayer& p, gl::GlobalValues& global, CMainDlg& dialog) {
  page.engine.procAmpRanges = [&p]() -> std::optional<CVideoAdjustDlg::Ranges> {
    CVideoAdjustDlg::Ranges ranges;
    if (!p.getProcAmpRanges(ranges)) return std::nullopt;
    return ranges;
  };
  page.engine.setProcAmp = [&p](const dsp::VideoControl& values) { p.setProcAmp(values); };
  page.engine.setNominalRange = [&p](int index) { p.setNominalRange(index); };
  page.engine.setResizer = [&p](int type) { p.setResizer(type); };
  // "保存": the adjustment becomes the live one and the file's, written at once.
  page.save = [&global, &dialog](const sl::VideoConfig& video) {
    global.config.video = video;
    const CMainDlg::SettingsFile& file = dialog.settingsFile;
    if (!file.image) return;
    file.image->video = video;
    if (file.save) file.save(*file.image);
  };
}

void WireEndPage(CDetailEndDlg& page, gl::GlobalValues& global, CMainDlg& dialog) {
  page.services.image = dialog.settingsFile.image;
  page.services.live = &global.config;
  page.services.normalWindowRect = [&dialog] {
    qvl::RECT r;
    dialog.GetNormalWindowRect(r);
    return r;
  };
  page.services.save = dialog.settingsFile.save;
}

}  // namespace

void WireOptions(gl::GlobalValues& global, PlayerServices& services, CMainDlg& dialog) {
  dsp::DSPlayer& p = *services.player;
  dialog.runOptions = [&global, &dialog, &p] {
    auto& live = global.config;
    // Without an adjustment of its own the page starts from what the picture shows now.
    if (!live.video.procamp) {
      dsp::VideoControl now;
      if (p.getProcAmp(now)) TakeProcAmp(live.video, now);
    }
    COptionDlg options(live, global.programFolder.folder, &dialog);
    COperationShortcutDlg::Names names;
    names.command = [](std::uint32_t id) { return utl::ShortcutManager::CommandName(id); };
    names.key = [](std::uint32_t key) { return utl::ShortcutManager::KeyName(key); };
    names.modifier = [](std::uint32_t mod) { return utl::ShortcutManager::ModifierName(mod); };
    options.SetShortcutNames(names);
    WireVideoPage(options.VideoAdjustPage(), p, global, dialog);
    WireEndPage(options.EndPage(), global, dialog);
    if (options.exec() == QDialog::Accepted) {
      // Only these sections come back: what the window changed meanwhile (the recent entry,
      // the placement a save button stored) stays.
      const sl::PlayerConfig& edited = options.Config();
      live.video = edited.video;
      live.detail = edited.detail;
      p.setConnectSettings(live.detail.network);
      p.setTypeSettings(live.detail.type);
      p.setDecoders(dsp::BuildConfig::PreferredDecoders(live.detail));
      live.operation = edited.operation;
      live.display = edited.display;
      dialog.ApplyOptions();
      const CMainDlg::SettingsFile& file = dialog.settingsFile;
      if (file.image) {
        file.image->TakeSections(live);
        if (file.save) file.save(*file.image);
      }
    } else {
      // The page's previews go; the picture shows the live adjustment again.
      p.setProcAmp(live.video);
      p.setNominalRange(live.video.nominalRange);
      p.setResizer(live.video.resizer);
    }
    options.TakeRemembered(live);
  };
}
