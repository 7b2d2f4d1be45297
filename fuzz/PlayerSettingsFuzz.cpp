// QVLPlayer.xml as found in the program folder: read into the settings, written again and the
// written file read back.
#include "fuzz/FuzzInput.h"
#include "fuzz/SettingsFolder.h"
#include "player/settings/PlayerConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto folder = qvl::fuzz::FreshProgramFolder("player");
  qvl::fuzz::WriteInto(sl::PlayerConfig::FilePath(folder), qvl::fuzz::Text(data, size));
  sl::PlayerConfig config;
  config.Load(folder);
  if (!config.Save(folder)) return 0;
  sl::PlayerConfig again;
  again.Load(folder);
  return 0;
}
