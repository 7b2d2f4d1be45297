/*
 * Serves a byte vector to a splitter through a pull-mode reader, so a test decides how much of it
 * is there to read. The source filter makes the reader in its constructor and hands the same one
 * out for its output pin. Length and SyncRead share two marks: arrived_, how far the bytes have
 * come in, and readEnd_, the furthest position read. SyncRead moves the second, while Length and
 * Arrive can move the first, so the order of length queries and reads decides what the next read
 * can get.
 */
#include "testing/media/HeldSource.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/media/AsyncReader.h"

namespace qvl::testing {
namespace {

using media::HResult;

class HeldReader : public media::AsyncReader {
 public:
  HeldReader(std::vector<std::uint8_t> bytes, HeldSource::Form form)
      : bytes_(std::move(bytes)), form_(form), arrived_(static_cast<std::int64_t>(bytes_.size())) {}
  // Arriving as read.
  HeldReader(std::vector<std::uint8_t> bytes, std::size_t first, std::size_t step)
      : bytes_(std::move(bytes)),
        form_(HeldSource::Form::Live),
        arriving_(true),
        step_(static_cast<std::int64_t>(step)),
        arrived_(std::min(static_cast<std::int64_t>(first), static_cast<std::int64_t>(bytes_.size()))) {}
  // Buffers and queued requests are not offered, which leaves SyncRead as the way to get bytes.
  HResult RequestAllocator(std::shared_ptr<media::Allocator>, const media::AllocatorProperties&,
                           std::shared_ptr<media::Allocator>&) override {
    return media::kNotImpl;
  }
  HResult Request(const media::SamplePtr&, std::uintptr_t) override { return media::kNotImpl; }
  HResult WaitForNext(std::chrono::milliseconds, media::SamplePtr&, std::uintptr_t&) override {
    return media::kNotImpl;
  }
  HResult SyncReadAligned(const media::SamplePtr&) override { return media::kNotImpl; }
  HResult SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) override {
    // A read reaching past arrived_ is refused whole with kFalse: no byte is copied and readEnd_
    // stays.
    if (position < 0 || length < 0 || position + length > arrived_.load()) return media::kFalse;
    if (arriving_ && position < readEnd_.load()) return media::kFalse;
    std::memcpy(buffer, bytes_.data() + position, static_cast<std::size_t>(length));
    std::int64_t seen = readEnd_.load();
    // Raises readEnd_ without lowering it: a failed exchange reloads seen, and the loop ends once
    // another read has got further.
    while (position + length > seen && !readEnd_.compare_exchange_weak(seen, position + length)) {
    }
    return media::kOk;
  }
  HResult Length(std::int64_t& total, std::int64_t& available) override {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (form_ == HeldSource::Form::File) {
      total = available = size;
    } else {
      total = 0;
      const std::int64_t arrived = arrived_.load();
      // With 1000 bytes all arrived, a readEnd_ of 985 still gives 1000, and 986 gives -1, the end
      // of the download.
      available = arrived < size ? arrived : size - readEnd_.load() < 15 ? -1 : size;
      // Added after the answer is fixed: with first 100 and step 50, a longer input answers 100,
      // then 150.
      if (arriving_) arrived_ = std::min(size, arrived + step_);
    }
    return media::kOk;
  }
  HResult BeginFlush() override { return media::kOk; }
  HResult EndFlush() override { return media::kOk; }
  void Arrive(std::size_t bytes) {
    const auto upTo = std::min(static_cast<std::int64_t>(bytes), static_cast<std::int64_t>(bytes_.size()));
    std::int64_t seen = arrived_.load();
    while (upTo > seen && !arrived_.compare_exchange_weak(seen, upTo)) {
    }
  }

 private:
  std::vector<std::uint8_t> bytes_;
  HeldSource::Form form_;
  bool arriving_ = false;
  std::int64_t step_ = 0;
  std::atomic<std::int64_t> arrived_;
  std::atomic<std::int64_t> readEnd_{0};
};

}  // namespace

HeldSource::HeldSource(std::vector<std::uint8_t> bytes, Form form)
    : Filter("HeldSource"), reader_(std::make_shared<HeldReader>(std::move(bytes), form)) {
  output_ = &AddOutputPin("Output");
}

HeldSource::HeldSource(std::vector<std::uint8_t> bytes, std::size_t first, std::size_t step)
    : Filter("HeldSource"), reader_(std::make_shared<HeldReader>(std::move(bytes), first, step)) {
  output_ = &AddOutputPin("Output");
}

// Both constructors make a HeldReader, so the cast holds.
void HeldSource::Arrive(std::size_t bytes) { std::static_pointer_cast<HeldReader>(reader_)->Arrive(bytes); }

std::vector<media::MediaType> HeldSource::PinMediaTypes(const media::Pin&) const {
  return {media::MediaType::Stream()};
}

media::HResult HeldSource::CheckMediaType(const media::Pin&, const media::MediaType& type) const {
  return type.major == media::MajorType::Stream ? media::kOk : media::kInvalidMediaType;
}

std::shared_ptr<media::AsyncReader> HeldSource::GetAsyncReader(const media::OutputPin&) const { return reader_; }

}  // namespace qvl::testing
