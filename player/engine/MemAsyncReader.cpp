/*
 * Serves byte ranges of the loader's memory to a pull-mode splitter, either queued (Request, then
 * WaitForNext) or directly (SyncReadAligned, SyncRead). Sample times carry byte positions scaled
 * by unit(). Reads push readEnd_ forward, and Length uses it to tell when the input has ended.
 * Between BeginFlush and EndFlush new requests are refused and queued ones come back empty.
 */
#include "player/engine/MemAsyncReader.h"

namespace dsp {

using namespace qvl::media;

// Raises readEnd_ but never lowers it: a failed exchange reloads seen, so the loop also ends when
// another thread has stored a further position.
void MemAsyncReader::noteRead(std::int64_t end) {
  std::int64_t seen = readEnd_.load();
  while (end > seen && !readEnd_.compare_exchange_weak(seen, end)) {
  }
}

RefTime MemAsyncReader::unit() const { return timestampMode_.load() == 0 ? kUnitsPerSecond : 1; }

HResult MemAsyncReader::Request(const SamplePtr& sample, std::uintptr_t user) {
  if (!sample) return kPointer;
  RefTime start = 0, stop = 0;
  if (sample->GetTime(start, stop) != kOk) return kSampleTimeNotSet;
  // Only the start is checked. A request that begins inside the received bytes and runs past them
  // is accepted and shortened in SyncReadAligned.
  if (start / unit() >= loader_.getTotal()) return kHandleEof;
  {
    std::lock_guard guard(queueLock);
    if (flushing) return kWrongState;
    requests.emplace_back(sample, user);
  }
  queued.notify_one();
  return kOk;
}

HResult MemAsyncReader::WaitForNext(std::chrono::milliseconds timeout, SamplePtr& sample, std::uintptr_t& user) {
  sample.reset();
  user = 0;
  // Held through the read as well, so EndFlush can't clear the flag while a request is still being
  // handed out.
  std::lock_guard wait(waitLock);
  bool taken = false;
  bool flush = false;
  {
    std::unique_lock guard(queueLock);
    const bool ready = queued.wait_for(guard, timeout, [&] { return flushing || !requests.empty(); });
    flush = flushing;
    if (ready && !requests.empty()) {
      sample = requests.front().first;
      user = requests.front().second;
      requests.pop_front();
      taken = true;
    }
  }
  // The read runs outside queueLock, so Request and BeginFlush need not wait for the copy.
  if (taken && !flush) return SyncReadAligned(sample);
  // A flushed request returns its sample with length 0 and kTimeout, while a plain timeout leaves
  // the sample null.
  if (taken) {
    RefTime start = 0, stop = 0;
    sample->GetTime(start, stop);
    sample->SetTime(start, start);
    sample->SetActualLength(0);
  }
  return kTimeout;
}

HResult MemAsyncReader::SyncReadAligned(const SamplePtr& sample) {
  if (!sample) return kPointer;
  RefTime start = 0, stop = 0;
  if (sample->GetTime(start, stop) != kOk) return kFail;
  const RefTime u = unit();
  std::int64_t from = start / u, to = stop / u;
  HResult result = kOk;
  const std::int64_t total = loader_.getTotal();
  // In mode 1 a sample for 0 to 4096 with 1000 bytes received is cut to 0 to 1000 and answers
  // kFalse.
  if (total < to) {
    to = total;
    result = kFalse;
  }
  if (from >= to || static_cast<std::int64_t>(sample->Capacity()) < to - from) return kFail;
  const std::size_t got = loader_.read(sample->Data(), from, static_cast<std::size_t>(to - from));
  noteRead(from + static_cast<std::int64_t>(got));
  if (static_cast<std::int64_t>(got) < to - from) {
    // Bytes already dropped by consuming reads are not there any more.
    to = from + static_cast<std::int64_t>(got);
    result = kFalse;
  }
  if (result == kFalse) sample->SetTime(from * u, to * u);
  sample->SetActualLength(static_cast<std::size_t>(to - from));
  sample->SetSyncPoint(true);
  return result;
}

HResult MemAsyncReader::SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) {
  if (buffer == nullptr) return kPointer;
  if (position < 0 || length < 0) return kFail;
  if (loader_.getTotal() >= position + length || loader_.waitFor(position + length)) {
    // Fewer bytes than asked means they were already consumed: not a success.
    const std::size_t got = loader_.read(buffer, position, static_cast<std::size_t>(length));
    noteRead(position + static_cast<std::int64_t>(got));
    return got == static_cast<std::size_t>(length) ? kOk : kFalse;
  }
  loader_.stop();
  timedOut_ = true;
  return kFalse;
}

HResult MemAsyncReader::Length(std::int64_t& total, std::int64_t& available) {
  total = 0;
  // With the loader stopped at 1000 bytes, a furthest read of 985 leaves 15 and still reports
  // 1000; 986 leaves 14 and reports -1.
  const std::int64_t received = loader_.getTotal();
  // Fewer bytes than a tag header left unread cannot be parsed; they do not hold the end back.
  available = loader_.isStopped() && received - readEnd_.load() < kTrailingBytes ? -1 : received;
  return kOk;
}

HResult MemAsyncReader::BeginFlush() {
  {
    std::lock_guard guard(queueLock);
    if (flushing) return kFalse;
    flushing = true;
  }
  queued.notify_all();
  return kOk;
}

HResult MemAsyncReader::EndFlush() {
  // Same lock order as WaitForNext, waitLock before queueLock; the reverse could deadlock.
  std::lock_guard wait(waitLock);
  std::lock_guard guard(queueLock);
  if (!flushing) return kFalse;
  flushing = false;
  return kOk;
}

}  // namespace dsp
