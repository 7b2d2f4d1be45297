/*
 * Turns the settings model into an XML tree and back, and copies chosen parts of one instance into
 * another at the save points. One template, BindTop, lists the top-level keys for both directions,
 * while the video, detail, operation and display sections load and save themselves on the same
 * `root`. Load reads the file into a tree and hands it to FromTree; Save writes what ToTree
 * builds. The Take and Reset methods change only the instance in memory, so a Save has to follow
 * before the file shows the change.
 */
#include "player/settings/PlayerConfig.h"

#include "common/xml/ItemForms.h"
#include "common/xml/WindowSectionForms.h"
#include "common/xml/ScreenMetrics.h"
#include "common/xml/XmlLoader.h"
#include "common/xml/XmlSaver.h"

namespace sl {
namespace {

// The top-level keys, in file order, for both directions.
template <class B, class C>
void BindTop(B& b, C& c) {
  // Each Element call selects the element that the key lines after it belong to, so a key line
  // moved past the next Element call would land elsewhere in the file.
  b.Element(L"recent");
  b.Text(L"path", c.recent.path);
  b.Text(L"name", c.recent.name);
  b.Text(L"contact", c.recent.contact);
  b.Flag(L"commandline", c.recent.commandline);
  // The default rectangle is computed at this call from the current screen metrics, so these have
  // to be set before loading for the centring on the desktop to apply.
  BindPlacementKeys(b, c.placement, DefaultWindowRect());
  auto& w = c.window;
  b.Element(L"window");
  b.Int(L"aspect", w.aspect);
  b.Int(L"priority", w.priority);
  b.Flag(L"stop", w.stop);
  b.Flag(L"zoom", w.zoom);
  b.Element(L"window.show");
  b.Flag(L"topmost", w.show.topmost);
  b.Flag(L"title", w.show.title);
  b.Flag(L"frame", w.show.frame);
  b.Flag(L"bbs", w.show.bbs);
  b.Flag(L"seek", w.show.seek);
  b.Flag(L"status", w.show.status);
  b.Flag(L"edit", w.show.edit);
  b.Flag(L"browser", w.show.browser);
  b.Int(L"side", w.show.side);
  b.Int(L"idealX", w.show.idealX);
  b.Int(L"idealY", w.show.idealY);
  b.Element(L"window.ratio");
  b.Flag(L"fixed", w.ratio.fixed);
  b.Flag(L"play", w.ratio.play);
  b.Flag(L"height", w.ratio.height);
  b.Flag(L"inscribe", w.ratio.inscribe);
  b.Element(L"window.snap");
  b.Flag(L"screen", w.snap.screen);
  b.Flag(L"window", w.snap.window);
  b.Element(L"window.fullscreen");
  b.Flag(L"hide", w.fullscreen.hide);
  b.Flag(L"floating", w.fullscreen.floating);
  b.Flag(L"mouse", w.fullscreen.mouse);
  b.Flag(L"topmost", w.fullscreen.topmost);
  b.Element(L"window.maximize");
  b.Flag(L"fullscreen", w.maximize.fullscreen);
  b.Flag(L"taskbar", w.maximize.taskbar);
  b.Element(L"window.title");
  b.Flag(L"player", w.title.player);
  b.Flag(L"size", w.title.size);
  b.Flag(L"source", w.title.source);
  b.Element(L"window.status");
  b.Flag(L"fps", w.status.fps);
  b.Flag(L"size", w.status.size);
  b.Flag(L"time", w.status.time);
  b.Flag(L"play", w.status.play);
  b.Element(L"window.status.channel");
  b.Flag(L"name", w.statusChannel.name);
  b.Flag(L"type", w.statusChannel.type);
  b.Flag(L"genre", w.statusChannel.genre);
  b.Flag(L"comment", w.statusChannel.comment);
  b.Flag(L"playing", w.statusChannel.playing);
  b.Flag(L"relay", w.statusChannel.relay);
  b.Element(L"window.seek");
  b.Flag(L"filename", w.seekFilename);
  b.Element(L"window.bbs");
  b.Flag(L"counter", w.bbsCounter);
  b.Element(L"play");
  b.Int(L"mode", c.playMode);
  b.Element(L"audio");
  b.Int(L"volume", c.audio.volume);
  b.Int(L"balance", c.audio.balance);
  b.Flag(L"mute", c.audio.mute);
  b.Element(L"format.enable");
  // Entry i is tied to its key by position in kFormatNames: format[1] is `bitrate` under both
  // `format.enable` and `format.type`. Reordering the names alone would attach stored values to
  // other fields.
  for (int i = 0; i < PlayerConfig::kFormats; ++i) b.Flag(PlayerConfig::kFormatNames[i], c.format[i].enable);
  b.Element(L"format.type");
  for (int i = 0; i < PlayerConfig::kFormats; ++i) b.Int(PlayerConfig::kFormatNames[i], c.format[i].type);

  auto& d = c.dialog;
  b.Element(L"dialog.bbs");
  b.Flag(L"sage", d.bbsSage);
  BindThreadDialogKeys(b, d.thread, false);
  BindSizeKeys(b, L"dialog.file", d.file);
  BindSizeKeys(b, L"dialog.search", d.search);
  BindSizeKeys(b, L"dialog.extract", d.extract);
  b.Element(L"dialog.log");
  b.Flag(L"graph", d.log[0]);
  b.Flag(L"filter", d.log[1]);
  b.Flag(L"bbs", d.log[2]);
  b.Flag(L"peercast", d.log[3]);
  b.Flag(L"none", d.log[4]);

  // A second binder placed at `option`; the element names below are relative to it.
  auto option = b.At(L"option");
  auto& s = c.optionState;
  option.Element(L"select");
  option.Int(L"option", s.option);
  option.Int(L"network", s.network);
  option.Int(L"type", s.type);
  option.Int(L"information", s.information);
  option.Int(L"res", s.res);
  option.Element(L"select.bbs");
  option.Int(L"common", s.common);
  option.Int(L"bar", s.bar);
  option.Int(L"browser", s.browser);
}

}  // namespace

std::filesystem::path PlayerConfig::FilePath(const std::filesystem::path& programFolder) {
  return programFolder / kFileName;
}

// Builds a new document on every call. `root` is a cursor into it, so everything written through
// `root` is part of the tree returned at the end. Since *this is const here, BindTop is
// instantiated with a const model.
XmlParser::Tree PlayerConfig::ToTree() const {
  const XmlParser document;
  const XmlParser root = document.PutChild(L"root");
  XmlSaver saver(root);
  BindTop(saver, *this);
  VideoConfig::Save(root, video);
  DetailConfig::Save(root, detail);
  OperationConfig::Save(root, operation);
  DisplayConfig::Save(root, display);
  // Marks the file as written by the player; without it the next FromTree would put the network
  // and type settings back to their defaults.
  root.PutAttributeBool(L"initial", false);
  return document.Document();
}

void PlayerConfig::FromTree(const XmlParser::Tree& tree) {
  const XmlParser document(tree);
  const XmlParser root = document.GetChild(L"root");
  XmlLoader loader(root);
  BindTop(loader, *this);
  VideoConfig::Load(root, video);
  DetailConfig::Load(root, detail);
  OperationConfig::Load(root, operation);
  DisplayConfig::Load(root, display);
  // Starts as true so that a missing attribute counts as a first run.
  bool initial = true;
  root.GetAttributeBool(L"initial", initial);
  // A first run (or a file from elsewhere) starts from the default connection settings.
  if (initial) {
    // Has to come after DetailConfig::Load, which would otherwise fill both again from the tree.
    detail.network = NetworkConfig{};
    detail.type = TypeConfig{};
  }
}

void PlayerConfig::TakeForExit(const PlayerConfig& live) {
  // These copies must be made before the whole-object assignment below, which overwrites the file
  // image's own values.
  const qvl::RECT oldRect = placement;
  const int oldAspect = window.aspect;
  const Audio oldAudio = audio;
  const VideoConfig oldVideo = video;
  *this = live;
  const auto& keep = live.detail.end;
  const qvl::RECT now = live.placement;
  // Position and size are kept independently. With the old rectangle 100, 100, 740, 580, the live
  // one 300, 200, 1100, 800 and only `pos` set, the corner is 300, 200 and the extent 640 by 480,
  // which gives 300, 200, 940, 680.
  const qvl::RECT& corner = keep.pos ? now : oldRect;
  const qvl::RECT& extent = keep.size ? now : oldRect;
  placement = {corner.left, corner.top, corner.left + extent.Width(), corner.top + extent.Height()};
  if (!keep.aspect) window.aspect = oldAspect;
  if (!keep.volume) audio.volume = oldAudio.volume;
  if (!keep.balance) audio.balance = oldAudio.balance;
  if (!keep.mute) audio.mute = oldAudio.mute;
  video = oldVideo;
}

void PlayerConfig::TakeSections(const PlayerConfig& live) {
  detail = live.detail;
  display = live.display;
  operation = live.operation;
}

void PlayerConfig::TakeWindowPlacement(const PlayerConfig& live) {
  placement = live.placement;
  window.aspect = live.window.aspect;
}

// Aspect 0 stands for the video's own ratio; the other window settings stay as they are.
void PlayerConfig::ResetWindowPlacement() {
  placement = DefaultWindowRect();
  window.aspect = 0;
}

void PlayerConfig::TakeSound(const PlayerConfig& live) { audio = live.audio; }

void PlayerConfig::ResetSound() { audio = Audio{}; }

XmlFileState PlayerConfig::Load(const std::filesystem::path& programFolder) {
  XmlParser::Tree tree;
  const XmlFileState state = ReadSettingsFile(tree, FilePath(programFolder));
  // Runs whatever state the read reported, so a tree without `initial` still resets the network
  // and type settings.
  FromTree(tree);
  return state;
}

bool PlayerConfig::Save(const std::filesystem::path& programFolder) const {
  return WriteXmlFile(ToTree(), FilePath(programFolder));
}

}  // namespace sl
