#pragma once

#include <filesystem>
#include <memory>

class QSoundEffect;

namespace qvl::system {

// Plays WAV files for the alarms without waiting. A machine without a sound device plays
// nothing and that is not an error; only a missing file is refused.
class SoundPlayer {
public:
  SoundPlayer();
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Starts the sound (stopping the one still playing); false when the file does not exist.
  bool Play(const std::filesystem::path& file);

private:
  std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace qvl::system
