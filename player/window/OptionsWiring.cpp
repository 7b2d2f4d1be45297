#include "player/window/OptionsWiring.h"

#include <QTimer>

#include <chrono>
#include <memory>

#include "player/engine/DSPlayer.h"
#include "player/options/OptionDlg.h"
#include "player/settings/GlobalValues.h"
#include "player/window/MainDlg.h"

namespace {

// How long the GUI thread waits for the engine at one question: a question refused at once
// would often meet the engine's own threads holding the graph for a moment.
constexpr std::chrono::milliseconds kEngineWait{50};
// The adjustment after the dialog is handed over again while the engine stays busy, for at
// most this many times (a graph started meanwhile takes it from the configuration).
constexpr int kApplyAgainMs = 200;
constexpr int kApplyTries = 50;

void TakeProcAmp(dsp::VideoControl& target, const dsp::VideoControl& source) {
  target.procamp = source.procamp;
  target.brightness = source.brightness;
  target.contrast = source.contrast;
  target.hue = source.hue;
  target.saturation = source.saturation;
}

// The video page talks to the running picture (every call only tries the engine's lock); "保存"
// makes the adjustment the live one and the file's, written at once. The end page's buttons
// write the file too.
COptionDlg::Services PageServices(dsp::DSPlayer& p, gl::GlobalValues& global, CMainDlg& dialog) {
  COptionDlg::Services s;
  s.video.procAmpRanges = [&p](CVideoAdjustDlg::Ranges& ranges) { return p.queryProcAmpRanges(ranges, kEngineWait); };
  s.video.setProcAmp = [&p](const dsp::VideoControl& values) { p.setProcAmp(values); };
  s.video.setNominalRange = [&p](int index) { p.setNominalRange(index); };
  s.video.setResizer = [&p](int type) { p.setResizer(type); };
  s.saveVideo = [&global, &dialog](const sl::VideoConfig& video) {
    global.config.video = video;
    const CMainDlg::SettingsFile& file = dialog.settingsFile;
    if (!file.image) return;
    file.image->video = video;
    if (file.save) file.save(*file.image);
  };
  s.end.image = dialog.settingsFile.image;
  s.end.live = &global.config;
  s.end.normalWindowRect = [&dialog] {
    qvl::RECT r;
    dialog.GetNormalWindowRect(r);
    return r;
  };
  s.end.save = dialog.settingsFile.save;
  return s;
}

}  // namespace

void WireOptions(gl::GlobalValues& global, PlayerServices& services, CMainDlg& dialog) {
  dsp::DSPlayer& p = *services.player;
  // After the dialog the picture shows the live adjustment: OK's, or after Cancel the one
  // before the page's previews. A preview the busy engine dropped is mended so; the engine
  // still busy is asked again.
  auto* applyAgain = new QTimer(&dialog);
  applyAgain->setInterval(kApplyAgainMs);
  auto tries = std::make_shared<int>(0);
  auto applyVideo = [&global, &p, applyAgain, tries] {
    if (p.applyVideo(global.config.video, kEngineWait) != dsp::EngineAnswer::kBusy || ++*tries >= kApplyTries) {
      applyAgain->stop();
    } else if (!applyAgain->isActive()) {
      applyAgain->start();
    }
  };
  QObject::connect(applyAgain, &QTimer::timeout, &dialog, applyVideo);
  dialog.runOptions = [&global, &dialog, &p, applyAgain, tries, applyVideo] {
    // The page's previews speak for themselves now.
    applyAgain->stop();
    *tries = 0;
    auto& live = global.config;
    // Without an adjustment of its own the page starts from what the picture shows now.
    if (!live.video.procamp) {
      dsp::VideoControl now;
      if (p.getProcAmp(now)) TakeProcAmp(live.video, now);
    }
    COptionDlg options(live, global.programFolder.folder, &dialog, PageServices(p, global, dialog));
    COperationShortcutDlg::Names names;
    names.command = [](std::uint32_t id) { return utl::ShortcutManager::CommandName(id); };
    names.key = [](std::uint32_t key) { return utl::ShortcutManager::KeyName(key); };
    names.modifier = [](std::uint32_t mod) { return utl::ShortcutManager::ModifierName(mod); };
    options.SetShortcutNames(names);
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
    }
    applyVideo();
    options.TakeRemembered(live);
  };
}
