/*
 * Builds long FLV streams out of a short generated clip, then drains a splitter's outputs into
 * sinks that count packets and payload bytes. Repeat hands each chunk to a callback, so one
 * generator serves both the file and the in-memory form. A pipeline is built, its graph run and
 * its end awaited before the totals are read, since the counters are updated without a lock.
 */
#include "bench/engine/BenchStreams.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "testing/media/FlvFixture.h"

namespace bench {

namespace {

// The seed clip, made for this call; its file goes once it is read.
std::vector<std::uint8_t> Seed() {
  const auto path = std::filesystem::temp_directory_path() / ("qvl-bench-seed-" + std::to_string(::getpid()) + ".flv");
  qvl::testing::RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=640x360:rate=25,noise=alls=30:allf=t", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100", "-t", "20", "-c:v", "libx264", "-preset",
                            "ultrafast", "-b:v", "1500k", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
                            "96k", "-f", "flv", path.string()});
  auto bytes = qvl::testing::ReadFileBytes(path);
  std::error_code error;
  std::filesystem::remove(path, error);
  // Repeat copies the first 13 bytes unchecked, so a shorter clip must stop here.
  if (bytes.size() < 13) throw std::runtime_error("ffmpeg made no seed clip");
  return bytes;
}

// True for script data (18) and for audio (8) or video (9) tags whose second byte is 0, which
// marks an AAC or AVC sequence header. The size test comes before the read of data[1].
bool IsHead(const qvl::testing::FlvTag& tag) {
  return tag.type == 18 || (tag.data.size() > 1 && (tag.type == 8 || tag.type == 9) && tag.data[1] == 0);
}

template <class Out>
void Repeat(std::uint64_t bytes, Out&& out) {
  const auto file = Seed();
  const auto tags = qvl::testing::ParseFlvTags(file);
  // The 9-byte FLV header and the 4-byte size field that follows it.
  std::vector<std::uint8_t> chunk(file.begin(), file.begin() + 13);
  for (const auto& tag : tags) {
    if (IsHead(tag)) qvl::testing::AppendFlvTag(chunk, tag.type, 0, tag.data);
  }
  out(chunk);
  std::uint32_t last = 0;
  for (const auto& tag : tags) last = std::max(last, tag.timestamp);
  // One frame at 25 fps lasts 40 ms, so a new round starts a frame after the latest tag. With last
  // at 19960 the period is 20000, and a tag stamped 0 goes out at 20000 in round 1.
  const std::uint32_t period = last + 40;
  std::uint64_t written = chunk.size();
  // Rounds are written whole, so the output can pass the requested size by part of a round.
  for (std::uint32_t round = 0; written < bytes; ++round) {
    chunk.clear();
    for (const auto& tag : tags) {
      if (!IsHead(tag)) qvl::testing::AppendFlvTag(chunk, tag.type, tag.timestamp + round * period, tag.data);
    }
    written += chunk.size();
    out(chunk);
  }
}

}  // namespace

std::filesystem::path MakeLargeFlv(std::uint64_t bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("qvl-bench-large-" + std::to_string(::getpid()) + ".flv");
  std::ofstream file(path, std::ios::binary);
  Repeat(bytes, [&](const std::vector<std::uint8_t>& chunk) {
    file.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
  });
  return path;
}

std::vector<std::uint8_t> MakeLongLiveStream(std::uint64_t bytes) {
  std::vector<std::uint8_t> all;
  // The spare 8 MiB takes the overshoot of the last round, about 4 MB at the seed's target bit
  // rates, without a reallocation.
  all.reserve(bytes + (8u << 20));
  Repeat(bytes, [&](const std::vector<std::uint8_t>& chunk) { all.insert(all.end(), chunk.begin(), chunk.end()); });
  return all;
}

CountingSink::CountingSink(qvl::media::MajorType major) : Filter("CountingSink"), major_(major) {
  input_ = &AddInputPin("In");
}

qvl::media::HResult CountingSink::CheckMediaType(const qvl::media::Pin& pin, const qvl::media::MediaType& type) const {
  return &pin == input_ && type.major == major_ ? qvl::media::kOk : qvl::media::kInvalidMediaType;
}

qvl::media::HResult CountingSink::Receive(qvl::media::InputPin&, const qvl::media::SamplePtr& sample) {
  ++packets;
  bytes += sample->ActualLength();
  return qvl::media::kOk;
}

qvl::media::HResult CountingSink::EndOfStream(qvl::media::InputPin&) {
  std::lock_guard guard(lock_);
  end_ = true;
  ended_.notify_all();
  return qvl::media::kOk;
}

bool CountingSink::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  // The flag stays set, so an end that came before the wait still counts.
  return ended_.wait_for(guard, timeout, [&] { return end_; });
}

bool SplitterPipeline::Build(std::shared_ptr<qvl::media::Filter> source, qvl::media::OutputPin& output) {
  graph.AddFilter(source, "Source");
  graph.AddFilter(splitter, "FLV Splitter");
  if (qvl::media::Failed(graph.ConnectDirect(output, splitter->Input()))) return false;
  for (auto* pin : splitter->OutputPins()) {
    // Pin id 9 is the FLV video tag type; any other pin gets a sink that accepts only audio.
    auto sink = std::make_shared<CountingSink>(pin->Id() == 9 ? qvl::media::MajorType::Video : qvl::media::MajorType::Audio);
    graph.AddFilter(sink, pin->Name() + " Sink");
    if (qvl::media::Failed(graph.ConnectDirect(*pin, sink->Input()))) return false;
    sinks.push_back(sink);
  }
  return !sinks.empty();
}

// The timeout applies to each sink in turn: two sinks at 200 ms can take 400 ms.
bool SplitterPipeline::WaitForEnd(std::chrono::milliseconds timeout) {
  for (auto& sink : sinks) {
    if (!sink->WaitForEnd(timeout)) return false;
  }
  return true;
}

std::uint64_t SplitterPipeline::Packets() const {
  std::uint64_t n = 0;
  for (const auto& sink : sinks) n += sink->packets;
  return n;
}

std::uint64_t SplitterPipeline::Bytes() const {
  std::uint64_t n = 0;
  for (const auto& sink : sinks) n += sink->bytes;
  return n;
}

// The second statm field counts resident pages: 25600 pages of 4096 bytes give 104857600. If the
// read fails, the result is 0.
std::uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace bench
