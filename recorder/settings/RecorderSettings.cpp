/*
 * Builds the start values of the settings, loads and saves them, and supplies built-in list
 * entries. The constructor derives values from the environment; LoadSettings then either imports
 * the older profile or runs the three readers in turn, and SaveSettings runs the three matching
 * writers. ReadTree parses one XML file and records in damagedFiles what it could not use. Text
 * and SetText share one lock, so one thread can read a string while another replaces it.
 */
#include "recorder/settings/RecorderSettings.h"

#include <system_error>

#include "platform/file/AtomicFile.h"
#include "platform/file/PathText.h"
#include "recorder/settings/SettingsRecords.h"
#include "recorder/settings/SettingsXml.h"

namespace qvl::settings {

namespace {

// Ensures a trailing slash: /rec and /rec/ both become /rec/, so texts of the same folder compare
// equal. An empty one stays empty, since a lone slash would mean the root.
std::wstring FolderText(const std::filesystem::path& folder) {
  std::wstring text = qvl::file::FromPath(folder);
  if (!text.empty() && text.back() != L'/') text += L'/';
  return text;
}

}  // namespace

RecorderSettings::RecorderSettings(SettingsEnvironment environment) : environment_(std::move(environment)) {
  downloadBasePath = FolderText(environment_.recordingFolder.empty() ? environment_.folder : environment_.recordingFolder);
  listSelectText = environment_.highlightText;
  listSelectBg = environment_.highlight;
  for (FontSetting* font : {&fontMain, &fontChannel, &fontFavorite, &fontList, &fontHeader, &fontInfo, &fontStatus})
    font->font = environment_.dialogFont;
  DefaultWindowPlacement(windowPlacement, environment_.desktop);
}

void RecorderSettings::LoadSettings() {
  damagedFiles.clear();
  std::error_code ec;
  // The import runs only while no new profile exists, so once one is saved the old file is
  // ignored. With ec, a failing check counts as not found instead of throwing.
  if (!std::filesystem::exists(PathOf(kProfileFile), ec) && std::filesystem::exists(PathOf(kLegacyProfileFile), ec)) {
    ImportIniSettings();
    notifyAlarmSystem = 0;
    return;
  }
  ReadProfileXml();
  ReadFilterXml();
  ReadVisualXml();
  // Saved by a start that recorded into the program folder by default (under ~/.config when
  // installed): the default moved, and a folder the user chose is kept as chosen.
  if (!environment_.recordingFolder.empty() && downloadBasePath == FolderText(environment_.folder))
    downloadBasePath = FolderText(environment_.recordingFolder);
}

bool RecorderSettings::SaveSettings() {
  // Each writer runs before the results are combined; chaining the calls with && would skip the
  // rest after one failure.
  const bool profile = SaveProfileXml();
  const bool filter = SaveFilterXml();
  const bool visual = SaveVisualXml();
  return profile && filter && visual;
}

std::wstring RecorderSettings::Text(const std::wstring RecorderSettings::*member) const {
  std::lock_guard lock(textMutex_);
  return this->*member;
}

void RecorderSettings::SetText(std::wstring RecorderSettings::*member, const std::wstring& value) {
  std::lock_guard lock(textMutex_);
  this->*member = value;
}

// A file that parses but lacks a single root element counts as damaged too. The tree is then
// emptied, so no part of it reaches the caller.
void RecorderSettings::ReadTree(const char* file, SettingsTree& tree) {
  const std::filesystem::path path = PathOf(file);
  const XmlReadResult result = ReadXmlFile(tree, path);
  const bool damaged = result == XmlReadResult::kDamaged ||
                       (result == XmlReadResult::kParsed && !HasSingleRoot(tree, L"root"));
  if (!damaged) return;
  tree.clear();
  qvl::file::KeepDamagedFile(path);
  damagedFiles.push_back(path);
}

void RecorderSettings::AddDefaultYellowPages(CYellowPage& list) {
  struct Yp {
    const wchar_t* name;
    const wchar_t* url;
  };
  static constexpr Yp kYellowPages[] = {
      {L"SP", L"http://bayonet.ddo.jp/sp/"},
      {L"TP", L"http://temp.orz.hm/yp/"},
      {L"芝", L"http://peercast.takami98.net/turf-page/"},
      {L"OP", L"http://oekakiyp.appspot.com/"},
      {L"HKTV", L"http://games.himitsukichi.com/hktv/"},
      {L"EYP", L"http://eventyp.xrea.jp/"},
      {L"MSG", L"http://peercast.takami98.net/message-yp/"},
  };
  for (const Yp& yp : kYellowPages)
    list.Add(yp.name, yp.url, L"", false, true, false, 0, RGB(255, 255, 255), false, false);
}

// The four leading numbers are enabled, browser, connect and verify, so only the first entry
// starts switched on.
void RecorderSettings::AddDefaultPlayers(CPlayerList& list) {
  // Our own player lies beside the recorder (bin/QVLPlayer/QVLPlayer, relative to the program).
  list.Add(1, 0, 0, 1, L"WMV|FLV", L"QVLPlayer/QVLPlayer", L"\"$x\" \"$0\" \"$3\"");
  list.Add(0, 0, 0, 1, L"WMV|WMA|MP3", L"C:\\Program Files\\Windows Media Player\\wmplayer.exe", L"\"$x\"");
  list.Add(0, 0, 1, 1, L"OGG", L"C:\\Program Files\\Winamp\\winamp.exe", L"\"$y\"");
  list.Add(0, 1, 0, 0, L"WEB", L"", L"\"$3\"");
}

}  // namespace qvl::settings
