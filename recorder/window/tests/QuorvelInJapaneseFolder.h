#pragma once

#include <filesystem>
#include <functional>

#include "recorder/settings/RecorderSettings.h"

// Quorvel as a user keeps it: the program the tests start, copied into テスト/番組 under dir, with
// its settings as an earlier run left them (no first-start message, and what earlier sets). The
// program's folder; empty when its settings could not be written. Asked again, the copy stays and
// the settings are written anew.
inline std::filesystem::path QuorvelInJapaneseFolder(
    const std::filesystem::path& dir, const std::function<void(qvl::settings::RecorderSettings&)>& earlier = {}) {
  const std::filesystem::path program = dir / "テスト" / "番組";
  std::filesystem::create_directories(program);
  if (!std::filesystem::exists(program / "Quorvel")) std::filesystem::copy_file(QUORVEL_EXE, program / "Quorvel");
  qvl::settings::SettingsEnvironment environment;
  environment.folder = program;
  qvl::settings::RecorderSettings store(environment);
  store.boot = 2;
  if (earlier) earlier(store);
  return store.SaveSettings() ? program : std::filesystem::path();
}
