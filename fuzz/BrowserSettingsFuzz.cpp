// QVLBrowser.xml as found in the program folder: read into the settings, written again and the
// written file read back.
#include "browser/settings/BoardBrowserConfig.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SettingsFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto folder = qvl::fuzz::FreshProgramFolder("browser");
  qvl::fuzz::WriteInto(sl::BoardBrowserConfig::FilePath(folder), qvl::fuzz::Text(data, size));
  sl::BoardBrowserConfig config;
  sl::BoardBrowserConfig::Load(folder, config);
  if (!sl::BoardBrowserConfig::Save(folder, config)) return 0;
  sl::BoardBrowserConfig again;
  sl::BoardBrowserConfig::Load(folder, again);
  return 0;
}
