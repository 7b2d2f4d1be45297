// Recorder throughput against curl on the same stream from the local stand-in node, and the
// keyframe index of a large recording against yamdi and flvmeta.
// QVL_BENCH_STREAM_MB (default 200, 8 in the short run) and QVL_BENCH_INDEX_MB (default 1024, 16)
// size the inputs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench/ShortRun.h"
#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/recording/FLVMetaData.h"
#include "recorder/recording/FLVRecorder.h"
#include "recorder/recording/RecordingHost.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"

// POSIX leaves this declaration to the program; RunTool hands it on so that the tools run in the
// bench's own environment.
extern char** environ;

namespace {

using namespace qvl::recording;
const std::string kId = "C4563F11FB63DAC1474E3D95570D570A";

// The count is in units of 1 MiB, and callers shift it by 20 to get bytes: 200 becomes
// 209,715,200.
std::size_t Megabytes(const char* name, int whole, int shortRun) {
  return static_cast<std::size_t>(qvl::bench::Sized(name, whole, shortRun));
}

// Removes the work folder at exit; holds its own copy of the path.
struct Cleanup {
  ~Cleanup() {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }
  // A copy, because the static in Folder() is built after this object and so destroyed before it.
  // It stays empty, and nothing is removed, if no benchmark asked for the folder.
  std::filesystem::path folder;
} cleanup;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    // The process id keeps two benches running at once out of each other's files.
    auto f = std::filesystem::temp_directory_path() / ("qvl-bench-recording-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    cleanup.folder = f;
    return f;
  }();
  return folder;
}

// 25 video tags a second (a keyframe each second) of about 8 KB and 43 audio tags of 200 bytes.
std::vector<std::uint8_t> SyntheticFlv(std::size_t bytes) {
  std::vector<std::uint8_t> out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  // The size is tested once a frame, so the last frame can run some 8 KB past the size asked for;
  // the spare room keeps that from moving the whole buffer.
  out.reserve(bytes + 65536);
  std::vector<std::uint8_t> meta = {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 8, 0, 0, 0, 0, 0, 0, 9};
  qvl::testing::AppendFlvTag(out, 18, 0, meta);
  std::vector<std::uint8_t> video(8000, 0x33), audio(200, 0x44);
  audio[0] = 0xAF;
  for (std::uint32_t frame = 0; out.size() < bytes; ++frame) {
    // The upper four bits are the frame type, 1 for a keyframe, which RebuildIndexOf looks for.
    // Frame 25 is one, at 1000 + 25 * 40 = 2000 ms.
    video[0] = frame % 25 == 0 ? 0x17 : 0x27;
    qvl::testing::AppendFlvTag(out, 9, 1000 + frame * 40, video);
    qvl::testing::AppendFlvTag(out, 8, 1000 + frame * 40 + 5, audio);
    // The offsets 5 and 25 both lie below the 40 ms frame step, so times never run backwards in
    // the file.
    if (frame % 3 == 0) qvl::testing::AppendFlvTag(out, 8, 1000 + frame * 40 + 25, audio);
  }
  return out;
}

class NullHost : public RecordingHost {
public:
  // There is no list to return a reference to, so a recorder that asked for one would end the
  // bench at once rather than go on with a bad reference.
  CChannelList& DownloadList() override { std::abort(); }
  std::recursive_mutex& ClosingLock() override { return lock; }
  bool IsClosing() const override { return false; }
  void ReportDownloadProgress(const std::wstring&, const std::wstring&, std::uint64_t, const DownloadStats*) override {}
  void RedrawDownloadRow(const std::wstring&) override {}
  void PostDownloadListChanged() override {}
  bool BuildRecordingFileName(const std::wstring&, std::wstring&) override { return false; }
  void StopChannel(const std::wstring&) override {}
  void StartPeerCastIfNotRunning(const std::wstring&) override {}
  std::wstring UserAgent() override { return L"bench"; }
  // Returns at once, so any pause the recorder takes through its host adds nothing to the measured
  // time.
  void Sleep(int) override {}
  int LocalTimeOfDay() override { return 0; }
  std::recursive_mutex lock;
};

// Both statics are set up on the first call, the stream being generated then. The benchmarks call
// this ahead of their loops so that the generation is not timed, and the recorder and curl get the
// same bytes.
qvl::testing::StandInNode& Node() {
  static qvl::testing::StandInNode node = [] {
    return qvl::testing::StandInNode(qvl::testing::StandInNode::Form::PeerCastYT);
  }();
  static bool added = [] {
    qvl::testing::StandInNode::Channel channel;
    channel.stream = SyntheticFlv(Megabytes("QVL_BENCH_STREAM_MB", 200, 8) << 20);
    channel.chunk = 256 * 1024;
    node.AddChannel(kId, std::move(channel));
    return true;
  }();
  (void)added;
  return node;
}

// Counts the calling thread alone: what other threads of this process use meanwhile is not charged
// to the recorder.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Runs a program, gives its CPU seconds (user + system).
double RunTool(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tools' output goes to /dev/null so that it does not mix with the benchmark report.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // posix_spawnp takes pointers to non-const char. These point into argv's own strings, which
  // outlive the call, and the list has to end with a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // A program that cannot be started gives -1 instead of a time.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, so earlier tools are not added in, and it reaps the
  // child as well.
  wait4(pid, &status, 0, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void ReportRate(benchmark::State& state, std::uint64_t bytes, double cpuSeconds) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // CPU seconds for each 100 MiB: 1.2 s over three runs of 200 MiB is 1.2 / 6 = 0.2. The bytes and
  // the seconds must both be sums over all iterations.
  state.counters["cpu_s_per_100MB"] =
      benchmark::Counter(cpuSeconds / (static_cast<double>(bytes) / (100.0 * (1 << 20))));
}

void BM_RecorderFromNode(benchmark::State& state) {
  auto& node = Node();
  NullHost host;
  MemoryRecordingSettings settings;
  const std::wstring id = qvl::text::FromUtf8(kId);
  const auto path = Folder() / "recorded.flv";
  std::uint64_t bytes = 0;
  double cpu = 0;
  for (auto _ : state) {
    std::int32_t split = 0;
    CFLVRecorder recorder(id, split, &host, settings);
    // The clock is read on the thread that calls Record, right before and after it, which leaves
    // out building the recorder and reading the file size.
    const double before = ThreadCpuSeconds();
    recorder.Record(qvl::file::FromPath(path), qvl::text::FromUtf8(node.StreamUrl(kId)), 10000, {});
    cpu += ThreadCpuSeconds() - before;
    // Counts what reached the file, not what the node offered; the curl benchmark does the same,
    // so the two rates compare.
    bytes += std::filesystem::file_size(path);
  }
  ReportRate(state, bytes, cpu);
}
// Wall time, since much of a transfer is spent waiting on the socket, which CPU time would not
// show.
BENCHMARK(BM_RecorderFromNode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qvl::bench::Repeated(3));

void BM_CurlFromNode(benchmark::State& state) {
  auto& node = Node();
  const auto path = Folder() / "curl.flv";
  std::uint64_t bytes = 0;
  double cpu = 0;
  for (auto _ : state) {
    cpu += RunTool({"curl", "-s", "-o", path.string(), node.StreamUrl(kId)});
    bytes += std::filesystem::file_size(path);
  }
  ReportRate(state, bytes, cpu);
}
BENCHMARK(BM_CurlFromNode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qvl::bench::Repeated(3));

// Written once and shared by the three index benchmarks, which ask for it before their loops. The
// temporary stream closes at the end of its statement, so the file is complete when the path is
// returned.
std::filesystem::path LargeRecording() {
  static const std::filesystem::path path = [] {
    auto p = Folder() / "large.flv";
    const auto bytes = SyntheticFlv(Megabytes("QVL_BENCH_INDEX_MB", 1024, 16) << 20);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  }();
  return path;
}

// Reads a recording tag by tag as the recorder does and rebuilds its onMetaData index.
std::size_t RebuildIndexOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  std::uint8_t header[13];
  in.read(reinterpret_cast<char*>(header), 13);
  CFLVMetaData meta;
  KeyframeList keyframes;
  std::vector<std::uint8_t> data;
  std::uint64_t offset = 13;
  std::uint8_t tag[11];
  std::uint8_t first = 0;
  // Ends at the end of the file, or at a tag header cut short.
  while (in.read(reinterpret_cast<char*>(tag), 11)) {
    // A tag's size is 24 bits, high byte first: 0x00, 0x1F, 0x40 is 8000. The time keeps its low
    // 24 bits in bytes 4 to 6 and its top eight in byte 7, hence the odd order.
    const std::size_t size = (std::size_t{tag[1]} << 16) | (std::size_t{tag[2]} << 8) | tag[3];
    const std::uint32_t time = (std::uint32_t{tag[7]} << 24) | (std::uint32_t{tag[4]} << 16) |
                               (std::uint32_t{tag[5]} << 8) | tag[6];
    if ((tag[0] & 0x1F) == 18) {
      data.resize(size);
      in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
      meta.TakeOnMetaData(data);
      // Steps over the four-byte size that follows each tag's data.
      in.seekg(4, std::ios::cur);
    } else {
      in.read(reinterpret_cast<char*>(&first), 1);
      // The index wants where the tag starts, not its data, and seconds. In the synthetic file the
      // first keyframe is at 13 + (11 + 21 + 4) = 49, at 1.0 s.
      if ((tag[0] & 0x1F) == 9 && size > 0 && (first >> 4) == 1) keyframes.emplace_back(offset, time / 1000.0);
      // One byte of the data is already read: 8000 leaves 8003 to skip. With size 0 that byte came
      // from the trailing four, and the sum wraps round to the right 3.
      in.seekg(static_cast<std::streamoff>(size - 1 + 4), std::ios::cur);
    }
    offset += 11 + size + 4;
  }
  qvl::amf0::Bytes block;
  meta.RebuildKeyframeIndex(keyframes, block);
  // The size gives the caller a result to keep, so the work cannot be optimised away.
  return block.size();
}

void BM_IndexRebuild(benchmark::State& state) {
  const auto path = LargeRecording();
  for (auto _ : state) benchmark::DoNotOptimize(RebuildIndexOf(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qvl::bench::Repeated(2));

void BM_IndexYamdi(benchmark::State& state) {
  const auto path = LargeRecording();
  const auto out = Folder() / "yamdi.flv";
  // The tool writes a whole new file, while RebuildIndexOf stops at the block in memory, so this
  // time includes copying the recording.
  for (auto _ : state) RunTool({"yamdi", "-i", path.string(), "-o", out.string()});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
  // Frees the space of a second full-size recording before the next benchmark writes its own.
  std::filesystem::remove(out);
}
BENCHMARK(BM_IndexYamdi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qvl::bench::Repeated(2));

void BM_IndexFlvmeta(benchmark::State& state) {
  const auto path = LargeRecording();
  const auto out = Folder() / "flvmeta.flv";
  for (auto _ : state) RunTool({"flvmeta", "-U", path.string(), out.string()});
  // The rate is over the input's size, as in the other two index benchmarks, whatever size the
  // output has.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
  std::filesystem::remove(out);
}
BENCHMARK(BM_IndexFlvmeta)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qvl::bench::Repeated(2));

}  // namespace

BENCHMARK_MAIN();
