#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/asf/HeaderInfo.h"
#include "platform/asf/PacketBuilder.h"
#include "platform/asf/Profile.h"
#include "platform/asf/Sample.h"
#include "platform/asf/SimpleIndex.h"
#include "platform/asf/WriterStatistics.h"

namespace qvl::asf {

// Writes compressed samples into an ASF file with a given profile: the header (attributes,
// codec list, script commands from the header info), the data object with packets padded to
// the packet size, and a simple index. EndWriting fixes up the file properties (file size,
// packet count, play and send durations, broadcast off, seekable on) and the data object.
// A failed write ends the accepting of samples, but EndWriting still finishes what was written.
// Thread-safe.
class Writer {
public:
  static std::shared_ptr<Writer> Create();
  ~Writer();

  HResult SetProfile(std::shared_ptr<const Profile> profile);
  std::uint32_t GetInputCount() const;
  // The inputs take samples as they are; no properties are supported.
  HResult SetInputProps(std::uint32_t input);
  HResult SetOutputFilename(const std::filesystem::path& path);
  // Editable until BeginWriting.
  std::shared_ptr<HeaderInfo> Header() const { return header_; }

  HResult BeginWriting();
  // sendTime is not used: the writer sends packets in the order samples come.
  HResult WriteStreamSample(std::uint16_t stream, std::uint64_t sampleTime, std::uint32_t sendTime,
                            std::uint64_t duration, std::uint32_t flags, const Sample& sample);
  // stream 0: all streams.
  HResult GetStatistics(std::uint16_t stream, WriterStatistics& out) const;
  HResult EndWriting();

private:
  Writer() = default;
  HResult WriteAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes);

  mutable std::mutex mutex_;
  std::shared_ptr<const Profile> profile_;
  std::shared_ptr<HeaderInfo> header_ = std::make_shared<HeaderInfo>();
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  enum class State { Idle, Writing, Failed, Done } state_ = State::Idle;
  HResult failure_ = kOk;
  AsfHeader frozen_;
  std::uint64_t headerSize_ = 0;
  std::optional<PacketBuilder> packets_;
  std::uint64_t packetBytes_ = 0;  // packets fully written
  std::uint64_t goodPackets_ = 0;
  SimpleIndex index_;
  std::uint16_t indexStream_ = 0;
  std::uint64_t endTime_ = 0;
  struct StreamStats {
    std::uint64_t samples = 0, bytes = 0, lastTime = 0, lastDelta = 0;
  };
  std::map<std::uint16_t, StreamStats> stats_;
};

}  // namespace qvl::asf
