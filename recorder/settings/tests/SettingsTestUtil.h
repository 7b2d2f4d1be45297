/*
 * Gives the settings tests a fixed environment and small file helpers. The font, colours and
 * desktop size are constants, so defaults derived from them do not depend on the machine. Tests
 * pass the environment to a settings object and prepare or read its files as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file/AtomicFile.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/SettingsRecords.h"
#include "testing/main/TempDir.h"

namespace qvl::settings::test {

inline LOGFONTW DialogFont() {
  LOGFONTW font;
  font.lfHeight = -12;
  font.lfWeight = 400;
  font.lfCharSet = 128;
  SetFaceName(font, L"Noto Sans CJK JP");
  return font;
}

// The recording folder is left unset, which is the portable form; a test for an installed program
// sets it afterwards.
inline SettingsEnvironment Environment(const std::filesystem::path& folder) {
  SettingsEnvironment env;
  env.folder = folder;
  env.dialogFont = DialogFont();
  env.highlightText = RGB(255, 255, 255);
  env.highlight = RGB(51, 153, 255);
  env.desktop = {0, 0, 1920, 1080};
  return env;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  // The marker keeps a file that gives no content apart from an empty one.
  return qvl::file::ReadWholeFile(path).value_or("<missing>");
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  qvl::file::WriteFileAtomically(path, bytes);
}

// The golden files of this folder; QVL_WRITE_GOLDEN=1 rewrites them from what the code writes.
inline std::filesystem::path GoldenPath(const std::string& name) {
  const char* source = std::getenv("QVL_SOURCE_DIR");
  std::filesystem::path root = source ? source : QVL_SETTINGS_SOURCE_ROOT;
  return root / "recorder/settings/tests/data" / name;
}

inline bool RewriteGolden() {
  const char* flag = std::getenv("QVL_WRITE_GOLDEN");
  return flag && std::string(flag) == "1";
}

inline std::string Profile(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root version=\"100\">" + body + "</root>\n";
}

}  // namespace qvl::settings::test
