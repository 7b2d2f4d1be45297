#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// FLV files made by the real ffmpeg at test time (H.264 from lavfi testsrc, AAC or MP3 from sine),
// cached per test process in a temporary folder.
namespace qvl::testing {

struct FlvSpec {
  int seconds = 4;
  int gop = 25;  // frames per keyframe
  int rate = 25;  // frames per second
  std::string size = "160x120";
  bool audio = true;
  bool video = true;
  // The sound's ffmpeg encoder: "aac", or "libmp3lame" for MP3 as radio channels send it.
  std::string audioCodec = "aac";
  // A white picture and a 1 kHz beep in the first 100 ms of every second, black and silence
  // between (for lip sync), instead of the test pattern and the steady tone.
  bool flashBeep = false;
  // A box in the top left quarter-height corner whose grey steps through four levels, one step a
  // frame, so that one watched pixel tells each new frame and each one skipped.
  bool frameMark = false;
  // B-frames between references, as a broadcaster's encoder makes them: each picture is then
  // sent ahead of the sound of its time (0: none, as ultrafast makes it).
  int bFrames = 0;
};

// Path of an FLV made for spec; made once per process. Empty when ffmpeg failed.
std::filesystem::path MakeFlv(const FlvSpec& spec = {});
// The same clip in another container ffmpeg writes ("mp4", "matroska", "avi", ...), with the
// extension given; H.264 and AAC as in the FLV.
std::filesystem::path MakeClip(const FlvSpec& spec, const std::string& format, const std::string& extension);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// One tag of an FLV file as it lies in the file.
struct FlvTag {
  std::uint64_t offset = 0;  // of the tag header
  std::uint8_t type = 0;
  std::uint32_t timestamp = 0;
  std::vector<std::uint8_t> data;
  bool IsVideoKeyframe() const { return type == 9 && !data.empty() && (data[0] >> 4) == 1; }
};

// The tags after the header; stops at the first tag that does not fit.
std::vector<FlvTag> ParseFlvTags(const std::vector<std::uint8_t>& file);

// Writes one tag (header, data, previous-tag-size) the way FLV files hold it.
void AppendFlvTag(std::vector<std::uint8_t>& out, std::uint8_t type, std::uint32_t timestamp,
                  const std::vector<std::uint8_t>& data);

// Runs a program with an argument vector and gives its standard output (with its standard error
// after it when withErrors, else that is dropped); exit code in status.
std::string RunProgram(const std::vector<std::string>& argv, int* status = nullptr, bool withErrors = false);

}  // namespace qvl::testing
