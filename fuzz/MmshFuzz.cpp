// MMS-over-HTTP framing from a node: chunks read until the stream ends or fails.
#include <algorithm>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "platform/asf/MmshChunkReader.h"

namespace {

// The reply body, handed out in pieces of the sizes a network gives.
class MemoryStream : public qvl::asf::ByteStream {
public:
  MemoryStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  qvl::asf::HResult Connect() override { return qvl::asf::kOk; }
  bool WaitForData(int) override { return true; }
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, size_ - at_, std::size_t{1} + at_ % 700});
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return n;
  }
  bool Failed() const override { return false; }
  void Cancel() override {}

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryStream stream(data, size);
  qvl::asf::MmshChunkReader reader(stream, 10, nullptr, [] { return false; });
  qvl::asf::MmshChunkReader::Chunk chunk;
  while (reader.Next(chunk) == qvl::asf::MmshChunkReader::Result::Chunk) {
  }
  return 0;
}
