/*
 * Fills the main window's function slots with closures over the playback engine, the channel
 * manager and the global settings. MakePlayerEngine returns the engine calls as one table, while
 * WirePlayerWindow sets the slots directly on the dialog. The closures hold references, not
 * copies, so the global object and the services' targets must live as long as a slot can be
 * called. The video surface is shared among the engine closures and does not exist until the first
 * init.
 */
#include "player/window/PlayerWiring.h"

#include "platform/media/MediaType.h"
#include "platform/video/VideoWindow.h"
#include "player/engine/DSPlayer.h"
#include "player/engine/PeerCastManager.h"
#include "player/settings/GlobalValues.h"
#include "player/settings/PlayerConfig.h"
#include "player/window/FrameDlg.h"
#include "player/window/MainDlg.h"
#include "player/window/OpenFileDlg.h"
#include "common/controls/VersionDlg.h"

PlayerServices::PlayerServices(gl::GlobalValues& global) : player(&global.player), peercast(&global.peercast) {}

// Lets go of the engine's resources but deletes nothing: both pointers are borrowed from the
// global object.
PlayerServices::~PlayerServices() { player->release(); }

PlayerEngine MakePlayerEngine(PlayerServices& services, CMainDlg& dialog) {
  dsp::DSPlayer& p = *services.player;
  // The outer pointer is one slot shared by the closures that capture it. Capturing the inner
  // pointer by value would leave setVideoPosition and withVideoAside with the null it holds now,
  // before init has made the surface.
  auto display = std::make_shared<std::shared_ptr<qvl::video::VideoWindow>>();
  PlayerEngine e;
  e.init = [&p, &dialog, display](QWidget* frame, const std::wstring& address, const dsp::BuildConfig& config) {
    // Made once and reused for later playbacks, so only the first call's frame becomes its parent.
    if (!*display) *display = std::make_shared<qvl::video::VideoWindow>(frame);
    dsp::PlayerWindow window;
    // The handle is captured by value, so posting a message does not go through the dialog
    // reference.
    window.post = [handle = dialog.Handle()](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
      handle.Post(message, static_cast<std::intptr_t>(wParam), lParam);
    };
    window.display = *display;
    return p.init(window, address, config);
  };
  e.start = [&p] {
    p.start();
    // True says only that the call was made, not that playback is running.
    return true;
  };
  e.stop = [&p] { p.stop(); };
  e.stopAsync = [&p] { p.stopAsync(); };
  e.play = [&p] { p.play(); };
  e.pause = [&p] { return p.pause(); };
  e.togglePause = [&p] { return p.togglePause(); };
  e.isPlaying = [&p] { return p.isPlaying(); };
  e.seek = [&p](std::int64_t position) { return p.seek(position); };
  e.setVolume = [&p](int v) { return p.setVolume(v); };
  e.setMute = [&p](bool m) { return p.setMute(m); };
  e.setBalance = [&p](int b) { return p.setBalance(b); };
  e.getVideoSize = [&p](int& w, int& h) {
    qvl::media::VideoSize size;
    // A size with a side of zero or less counts as no size, and the caller's w and h stay
    // untouched.
    if (!p.getVideoSize(size) || size.cx <= 0 || size.cy <= 0) return false;
    w = size.cx;
    h = size.cy;
    return true;
  };
  e.getDuration = [&p](std::int64_t& d) { return p.getDuration(d); };
  e.getPosition = [&p](std::int64_t& pos) { return p.getPosition(pos); };
  e.snapshot = [&p](const std::wstring& path, int format, int quality, int w, int h, bool fit) {
    return p.snapshot(path, format, quality, w, h, fit);
  };
  // Where the picture goes is the video surface's own, kept from graph to graph: set there
  // directly, so that no layout is lost to an engine that is building or whose threads hold the
  // graph (a picture whose place never came would stay black for the whole playback).
  e.setVideoPosition = [display](const qvl::RECT& r) {
    // Before the first init there is no surface, and the rectangle is dropped, not stored for
    // later.
    if (!*display) return;
    const qvl::media::NormalizedRect whole;
    const qvl::media::Rect destination{r.left, r.top, r.right, r.bottom};
    (*display)->SetVideoPosition(&whole, &destination);
  };
  e.mode = [&p] { return p.mode; };
  e.withVideoAside = [display](const std::function<void()>& change) {
    if (*display) {
      (*display)->WithSurfaceAside(change);
    } else {
      // The change has to run with or without a surface; only the putting aside is optional.
      change();
    }
  };
  e.statusText = [&p] {
    std::wstring text;
    p.status.Get(text);
    return text;
  };
  return e;
}

void WirePlayerWindow(gl::GlobalValues& global, sl::PlayerConfig& fileImage, PlayerServices& services, CMainDlg& dialog) {
  network::PeerCastManager& pc = *services.peercast;
  dsp::DSPlayer& p = *services.player;
  dialog.peercastManager = &pc;
  dialog.settingsFile.image = &fileImage;
  // The folder is read when saving, not when wiring, so a later change of it is followed.
  dialog.settingsFile.save = [&global](const sl::PlayerConfig& image) { return image.Save(global.programFolder.folder); };
  dialog.runOpenDialog = [&global, &dialog](std::wstring& address) {
    auto& size = global.config.dialog.file;
    COpenFileDlg open(&dialog);
    open.width = size.width;
    open.height = size.height;
    const bool ok = open.DoModal(address) == QDialog::Accepted;
    // The dialog's size is remembered after Cancel as well, but address changes only on OK.
    size.width = open.width;
    size.height = open.height;
    if (ok) address = open.result;
    return ok;
  };
  dialog.runAbout = [&global, &dialog] {
    CVersionDlg about(global.config.detail.browser, CVersionDlg::kPlayerName, CVersionDlg::kPlayerNotice, &dialog);
    about.exec();
  };
  dialog.setChannel = [&pc](const std::wstring& address) { pc.SetChannel(address); };
  dialog.updateChannelInfo = [&pc] { pc.UpdateChannelInfo(); };
  dialog.bumpChannel = [&pc](bool check) { pc.StartBump(check); };
  dialog.stopChannel = [&pc](bool check) { pc.StartStop(check); };
  dialog.channelContactUrl = [&pc] {
    std::wstring url;
    pc.GetContactUrl(url);
    return url;
  };
  dialog.channelDisplayName = [&pc] {
    network::ChannelInfo info;
    return pc.info.Get(info) ? pc.DisplayInfo().name : std::wstring();
  };
  dialog.channelTextsChanged = [&global] { global.UpdateChannelTexts(); };
  // The manager's worker only posts; the window rebuilds the texts on its own thread.
  pc.onChanged.Set([handle = dialog.Handle()] { handle.PostCommand(33160); });
  // Takes a fresh snapshot on each call. A query that fails clears its has-flag, so readers must
  // test the flag before the value next to it.
  dialog.statusValues = [&p, &pc] {
    StatusValues v;
    network::ChannelInfo info;
    v.channelInfo = pc.info.Get(info);
    v.channelTitle = pc.TitleText();
    v.hasStatusText = p.status.Get(v.statusText);
    qvl::media::FilterState state = qvl::media::FilterState::Stopped;
    // The state is asked for only with a local file (mode 0); otherwise v.state keeps its default.
    if (p.mode == 0 && p.getState(state)) v.state = static_cast<int>(state);
    v.hasBitrate = p.getBitrate(v.bitrate);
    std::int32_t channel = 0;
    v.hasChannelBitrate = pc.GetBitrate(channel);
    v.channelBitrate = channel;
    int rendered = 0, source = 0;
    v.hasRates = p.getRenderFrameRate(rendered) && p.getSourceFrameRate(source);
    // The engine counts in hundredths of a frame: 2997 becomes 29.97. If the first query fails the
    // second is not made, and source stays 0.
    v.fps = rendered / 100.0;
    v.sourceFps = source / 100.0;
    qvl::media::VideoSize size;
    v.hasSourceSize = p.getVideoSize(size) && size.cx > 0;
    v.sourceWidth = size.cx;
    v.sourceHeight = size.cy;
    v.hasPosition = p.getPosition(v.position);
    v.hasDuration = p.getDuration(v.duration);
    int percent = 0;
    // Buffering is reported only for the streaming modes and only below 100: at 99 the flag is
    // set, at 100 both fields keep their defaults.
    if (p.mode != 0 && p.getBufferProgress(percent) && percent < 100) {
      v.buffering = true;
      v.bufferPercent = percent;
    }
    return v;
  };
}
