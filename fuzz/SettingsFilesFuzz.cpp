// The settings files as found in the program folder: the three XML files read, then the older
// INI files imported (the input cut at NUL bytes into Quorvel.xml, Filter.xml, Visual.xml,
// Quorvel.ini, Filter.ini, Visual.ini and Search.txt).
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "fuzz/FuzzInput.h"
#include "recorder/settings/RecorderSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qvl-fuzz-settings-" + std::to_string(::getpid()));
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  using S = qvl::settings::RecorderSettings;
  const char* names[] = {S::kProfileFile,     S::kFilterFile,       S::kVisualFile, S::kLegacyProfileFile,
                         S::kLegacyFilterFile, S::kLegacyVisualFile, S::kSearchFile};
  const auto parts = qvl::fuzz::Parts(qvl::fuzz::Text(data, size), std::size(names));
  auto write = [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      std::ofstream(folder / names[i], std::ios::binary) << parts[i];
    }
  };
  {
    write(0, 3);
    qvl::settings::SettingsEnvironment environment;
    environment.folder = folder;
    S settings(environment);
    settings.ReadProfileXml();
    settings.ReadFilterXml();
    settings.ReadVisualXml();
  }
  {
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder);
    write(3, 7);
    qvl::settings::SettingsEnvironment environment;
    environment.folder = folder;
    S settings(environment);
    settings.ImportIniSettings();
  }
  return 0;
}
