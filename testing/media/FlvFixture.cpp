/*
 * Makes media clips with ffmpeg, and takes FLV files apart into tags or builds them up. MakeClip
 * turns a spec into an ffmpeg command, runs it through RunProgram and remembers the outcome, so
 * that a clip is encoded once per process; MakeFlv is the same with the format fixed. ParseFlvTags
 * works on bytes such as ReadFileBytes returns, and AppendFlvTag writes the layout that it reads.
 */
#include "testing/media/FlvFixture.h"
#include "testing/main/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

extern char** environ;

namespace qvl::testing {

namespace {

std::filesystem::path CacheFolder() { return ProcessCacheFolder("qvl-flv"); }

}  // namespace

// Looks argv[0] up in PATH, so argv must not be empty, and collects the output through a pipe
// until the child closes it. The status becomes the exit code, or -1 when the program did not
// start or was ended by a signal.
std::string RunProgram(const std::vector<std::string>& argv, int* status, bool withErrors) {
  int pipes[2];
  if (::pipe(pipes) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipes[0]);
  if (withErrors)
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Points into argv's strings, which outlive the spawn; the list must end with a null pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipes[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(pipes[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipes[0]);
  // The child is waited for only after its output is read to the end: it could fill the pipe and
  // block, and then neither side would go on.
  int code = -1;
  if (spawned == 0) {
    int raw = 0;
    if (::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) code = WEXITSTATUS(raw);
  }
  if (status != nullptr) *status = code;
  return output;
}

std::filesystem::path MakeFlv(const FlvSpec& spec) { return MakeClip(spec, "flv", "flv"); }

// Returns an empty path when ffmpeg fails. That result is remembered as well, so a missing ffmpeg
// is not tried again for each test with the same spec.
std::filesystem::path MakeClip(const FlvSpec& spec, const std::string& format, const std::string& extension) {
  static std::mutex lock;
  static std::map<std::string, std::filesystem::path> made;
  // Serves as the map key and as the end of the file name. An FlvSpec field that alters the clip
  // needs a place here, or two specs would share one file.
  const std::string key = std::to_string(spec.seconds) + "-" + std::to_string(spec.gop) + "-" + std::to_string(spec.rate) + "-" + spec.size + "-" +
                          (spec.audio ? "a-" + spec.audioCodec : "") + (spec.video ? "v" : "") + (spec.flashBeep ? "-fb" : "") + (spec.frameMark ? "-fm" : "") +
                          (spec.bFrames > 0 ? "-b" + std::to_string(spec.bFrames) : "") + "." + extension;
  // Held during the encoding too, so a second caller with the same key waits for the finished file
  // instead of writing it at the same time.
  std::lock_guard guard(lock);
  if (auto found = made.find(key); found != made.end()) return found->second;
  const auto path = CacheFolder() / ("fixture-" + key);
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  const std::string seconds = std::to_string(spec.seconds);
  if (spec.video) {
    // The flash is white for the first 0.1 s of each second: at t = 2.05, mod(t,1) is 0.05 and the
    // box is drawn, at 2.5 it is not. The beep below uses the same gate, so picture and sound
    // coincide.
    std::string picture = spec.flashBeep ? "color=c=black:size=" + spec.size + ":rate=" + std::to_string(spec.rate) +
                                                     ",drawbox=c=white:t=fill:enable='lt(mod(t,1),0.1)'"
                                               : "testsrc=size=" + spec.size + ":rate=" + std::to_string(spec.rate);
    // Paints a square in the top left corner, a quarter of the height wide, in a grey that tells
    // neighbouring frames apart: frame 6 gives 6 mod 4 = 2, so 0xB0B0B0.
    if (spec.frameMark) {
      static const char* const kLevels[] = {"0x303030", "0x707070", "0xB0B0B0", "0xF0F0F0"};
      for (int step = 0; step < 4; ++step)
        picture += ",drawbox=x=0:y=0:w=ih/4:h=ih/4:t=fill:c=" + std::string(kLevels[step]) + ":enable='eq(mod(n,4),"
                   + std::to_string(step) + ")'";
    }
    argv.insert(argv.end(), {"-f", "lavfi", "-i", picture});
  }
  if (spec.audio) {
    // Evaluated for every sample, so each beep starts on its second (a gated tone would start
    // on the tone's next frame of 1024 samples).
    const std::string sound = spec.flashBeep ? "aevalsrc=if(lt(mod(t\\,1)\\,0.1)\\,0.75*sin(2*PI*1000*t)\\,0):s=44100"
                                             : "sine=frequency=440:sample_rate=44100";
    // The commas in the expression are escaped, since a bare one would begin the next filter.
    argv.insert(argv.end(), {"-f", "lavfi", "-i", sound});
  }
  if (spec.video) {
    // Equal -g and -keyint_min with scene-cut detection off put keyframes at fixed places: a gop
    // of 50 gives frames 0, 50, 100.
    argv.insert(argv.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-g", std::to_string(spec.gop),
                             "-keyint_min", std::to_string(spec.gop), "-sc_threshold", "0", "-pix_fmt", "yuv420p"});
    if (spec.bFrames > 0) argv.insert(argv.end(), {"-bf", std::to_string(spec.bFrames)});
  }
  if (spec.audio) argv.insert(argv.end(), {"-c:a", spec.audioCodec, "-b:a", "64k"});
  // The generated sources have no end of their own, so -t is what stops ffmpeg.
  argv.insert(argv.end(), {"-t", seconds, "-f", format, path.string()});
  // Stays -1 if RunProgram returns before it sets a status, which then counts as a failure.
  int status = -1;
  RunProgram(argv, &status);
  std::filesystem::path result = status == 0 ? path : std::filesystem::path();
  made[key] = result;
  return result;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<FlvTag> ParseFlvTags(const std::vector<std::uint8_t>& file) {
  std::vector<FlvTag> tags;
  // Skips the 9-byte file header and the 4-byte size field before the first tag; neither is
  // checked.
  std::size_t at = 13;
  while (at + 11 <= file.size()) {
    FlvTag tag;
    tag.offset = at;
    tag.type = file[at] & 0x1F;
    const std::size_t size = (std::size_t{file[at + 1]} << 16) | (std::size_t{file[at + 2]} << 8) | file[at + 3];
    // The fourth byte holds the top eight bits, after the lower 24: 00 00 10 01 reads as
    // 0x01000010.
    tag.timestamp = (std::uint32_t{file[at + 7]} << 24) | (std::uint32_t{file[at + 4]} << 16) |
                    (std::uint32_t{file[at + 5]} << 8) | file[at + 6];
    // A tag cut off by the end of the file is dropped, and the whole ones before it are kept. With
    // 5 data bytes, the tag at 13 is followed by the next at 13 + 11 + 5 + 4 = 33.
    if (at + 11 + size + 4 > file.size()) break;
    tag.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 11),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 11 + size));
    tags.push_back(std::move(tag));
    at += 11 + size + 4;
  }
  return tags;
}

// Adds one tag only; the file header is up to the caller. The size field has three bytes, so data
// must stay below 16 MiB.
void AppendFlvTag(std::vector<std::uint8_t>& out, std::uint8_t type, std::uint32_t timestamp,
                  const std::vector<std::uint8_t>& data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  const std::uint8_t header[11] = {type,
                                   static_cast<std::uint8_t>(size >> 16),
                                   static_cast<std::uint8_t>(size >> 8),
                                   static_cast<std::uint8_t>(size),
                                   static_cast<std::uint8_t>(timestamp >> 16),
                                   static_cast<std::uint8_t>(timestamp >> 8),
                                   static_cast<std::uint8_t>(timestamp),
                                   static_cast<std::uint8_t>(timestamp >> 24),
                                   0, 0, 0};
  out.insert(out.end(), header, header + 11);
  out.insert(out.end(), data.begin(), data.end());
  // The trailing size counts header and data, highest byte first: 5 data bytes give 16, written as
  // 00 00 00 10.
  const std::uint32_t previous = size + 11;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(previous >> shift));
}

}  // namespace qvl::testing
