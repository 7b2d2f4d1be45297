/*
 * Plays a network stream on a thread of its own and hands its samples to a callback. Open starts
 * Run, which connects, publishes the header and profile, waits for Start, and then passes chunks
 * through ParsePacket, SampleAssembler, Rebase and Deliver. Control calls from other threads
 * change state under mutex_ and wake Run through cv_, while callbacks are made with mutex_
 * released. A cut connection is retried once if the options allow it.
 */
#include "platform/asf/Reader.h"

#include "platform/asf/MmshChunkReader.h"
#include "platform/asf/PacketParser.h"
#include "platform/asf/SampleAssembler.h"

namespace qvl::asf {

// Open calls shared_from_this, which needs the reader to be owned by a shared_ptr already.
std::shared_ptr<Reader> Reader::Create(Options options) {
  return std::shared_ptr<Reader>(new Reader(std::move(options)));
}

Reader::Reader(Options options) : options_(std::move(options)) {}

// Destroying a joinable std::thread would terminate the program, and a thread cannot join itself.
Reader::~Reader() {
  if (thread_.joinable()) thread_.detach();  // only the reader's own thread can be last here
}

// Returns before anything is connected; the outcome arrives as kStatusOpened with its HResult. The
// thread holds self, so the reader lives until Run returns. A reader opens only once, even if
// connecting fails.
HResult Reader::Open(const std::string& url, std::shared_ptr<ReaderCallback> callback) {
  if (url.empty() || !callback || !options_.opener) return kInvalidArg;
  std::lock_guard lock(mutex_);
  if (opened_) return kInvalidState;
  opened_ = true;
  callback_ = std::move(callback);
  auto self = shared_from_this();
  thread_ = std::thread([self, url] { self->Run(url); });
  return kOk;
}

HResult Reader::Close() {
  Stop();
  // The join is made without mutex_, which Run needs in order to finish. A callback may call Close
  // on the reader's own thread, where a join would deadlock.
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
    else thread_.join();
  }
  std::lock_guard lock(mutex_);
  callback_.reset();
  return kOk;
}

HResult Reader::Start(std::uint64_t, std::uint64_t, float) {
  std::lock_guard lock(mutex_);
  // header_ is set before kStatusOpened is raised, so Start already works from inside that
  // callback.
  if (!header_ || Stopping()) return kInvalidState;
  started_ = true;
  cv_.notify_all();
  return kOk;
}

HResult Reader::Stop() {
  // Set before mutex_ is taken, so that Connect either sees the stop under the lock or has already
  // stored a stream that can be cancelled here.
  stop_ = true;
  std::lock_guard lock(mutex_);
  if (stream_) stream_->Cancel();
  cv_.notify_all();
  return kOk;
}

std::shared_ptr<HeaderInfo> Reader::Header() const {
  std::lock_guard lock(mutex_);
  return header_;
}

std::shared_ptr<const Profile> Reader::GetProfile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

HResult Reader::SetUserProvidedClock(bool on) {
  std::lock_guard lock(mutex_);
  userClock_ = on;
  cv_.notify_all();
  return kOk;
}

HResult Reader::DeliverTime(std::uint64_t time) {
  std::lock_guard lock(mutex_);
  if (!userClock_) return kInvalidState;
  // The clock only moves forward; an earlier time is ignored.
  if (time > clock_) clock_ = time;
  cv_.notify_all();
  return kOk;
}

HResult Reader::SetManualStreamSelection(bool) { return kOk; }

HResult Reader::SetReceiveStreamSamples(std::uint16_t stream, bool on) {
  std::lock_guard lock(mutex_);
  if (on) streamSamples_.insert(stream);
  else streamSamples_.erase(stream);
  return kOk;
}

HResult Reader::GetBufferProgress(std::uint32_t& percent, std::uint64_t& bufferingTime) const {
  // Progress has just two values. The time is in 100 ns units, so a stallMs of 2000 gives
  // 20,000,000.
  percent = buffering_ ? 0 : 100;
  bufferingTime = static_cast<std::uint64_t>(options_.stallMs) * 10000;
  return kOk;
}

HResult Reader::StopBuffering() { return kOk; }

// Ends the network stream for good: a stop, never taken for a cut to reconnect.
HResult Reader::StopNetStreaming() { return Stop(); }

// The callback is copied under the lock and called outside it, so it may call back into the
// reader.
void Reader::Raise(int status, HResult hr) {
  std::shared_ptr<ReaderCallback> cb;
  {
    std::lock_guard lock(mutex_);
    cb = callback_;
  }
  if (cb) cb->OnStatus(status, hr);
}

HResult Reader::Connect(const std::string& url, std::unique_ptr<ByteStream>& stream, AsfHeader* header) {
  stream = options_.opener(url);
  if (!stream) return kServerNotFound;
  {
    std::lock_guard lock(mutex_);
    if (Stopping()) return kFail;
    stream_ = stream.get();
  }
  HResult hr = stream->Connect();
  if (Failed(hr)) return hr;
  // This chunk reader can be dropped after the header, since it reads nothing ahead; Run builds a
  // new one over the same stream.
  MmshChunkReader chunks(*stream, options_.stallMs, nullptr, [this] { return !Stopping(); });
  MmshChunkReader::Chunk chunk;
  for (;;) {
    if (chunks.Next(chunk) != MmshChunkReader::Result::Chunk) return Stopping() ? kFail : kNetRead;
    if (chunk.type == MmshChunkReader::Type::Header) break;
    if (chunk.type == MmshChunkReader::Type::End) return kNetRead;
  }
  std::string why;
  // A reconnect passes no header: the new one must still parse, but Run keeps working with the
  // first.
  auto parsed = AsfHeader::Parse(chunk.payload, &why);
  if (!parsed) return kInvalidData;
  if (header) *header = std::move(*parsed);
  return kOk;
}

void Reader::Rebase(Sample& sample) {
  // The origin outlives a reconnect, so times go on from the same zero. With an origin of
  // 50,000,000, a sample at 50,400,000 becomes 400,000.
  if (!origin_) origin_ = sample.time;
  // Another stream's first object may lie a little before the origin: it starts the file too.
  sample.time = sample.time > *origin_ ? sample.time - *origin_ : 0;
}

// With a user clock, holds the sample until the clock has passed its time. False means that the
// reader is stopping or has no callback left.
bool Reader::Deliver(const Sample& sample) {
  std::shared_ptr<ReaderCallback> cb;
  bool streamSample;
  {
    std::unique_lock lock(mutex_);
    std::uint64_t announced = UINT64_MAX;
    while (userClock_ && sample.time >= clock_ && !Stopping()) {
      // Each clock value is announced once. With clock_ at 0 and a sample at 400,000, OnTime(0) is
      // called; if the callback delivers 1,000,000, the recheck after relocking lets the sample go
      // without a wait.
      if (announced != clock_) {
        announced = clock_;
        auto c = callback_;
        lock.unlock();
        if (c) c->OnTime(announced);
        lock.lock();
        continue;
      }
      cv_.wait(lock);
    }
    if (Stopping()) return false;
    cb = callback_;
    streamSample = streamSamples_.count(sample.stream) > 0;
  }
  if (!cb) return false;
  if (streamSample) cb->OnStreamSample(sample.stream, sample.time, sample.duration, sample.flags, sample);
  else cb->OnSample(sample.stream, sample.time, sample.duration, sample.flags, sample);
  return true;
}

void Reader::Run(std::string url) {
  Raise(kStatusConnecting);
  std::unique_ptr<ByteStream> stream;
  // Declared after stream so it forgets the stream before the stream goes.
  struct Forget {
    Reader* r;
    ~Forget() {
      std::lock_guard lock(r->mutex_);
      r->stream_ = nullptr;
    }
  } forget{this};
  AsfHeader header;
  HResult hr = Connect(url, stream, &header);
  if (Failed(hr)) {
    Raise(kStatusOpened, hr);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    profile_ = std::make_shared<Profile>(header);
    header_ = std::make_shared<HeaderInfo>(header);
  }
  const std::uint32_t packetSize = header.PacketSize();
  const std::uint64_t preroll = header.file.preroll;
  Raise(kStatusOpened);
  {
    std::unique_lock lock(mutex_);
    // The condition covers a Start made during the kStatusOpened callback, before this wait began.
    cv_.wait(lock, [&] { return started_ || Stopping(); });
  }
  if (Stopping()) {
    Raise(kStatusStopped);
    return;
  }
  Raise(kStatusStarted);

  bool reconnected = false;
  for (;;) {
    // The first data counts as the end of the initial buffering, as the runtime reports it.
    bool waitingFirst = true;
    Raise(kStatusBufferingStart);
    buffering_ = true;
    auto stalled = [&](bool on) {
      // kStatusBufferingStart has already been raised for the first wait, so a stall within it
      // stays silent.
      if (waitingFirst) return;
      buffering_ = on;
      Raise(on ? kStatusBufferingStart : kStatusBufferingStop);
    };
    MmshChunkReader chunks(*stream, options_.stallMs, stalled, [this] { return !Stopping(); });
    // A fresh assembler for each connection keeps pieces from before a cut from joining those
    // after it.
    SampleAssembler assembler(preroll);
    for (const auto& s : header.streams) assembler.SetMaxObjectSize(s.number, header.MaxObjectSize(s.number));
    MmshChunkReader::Chunk chunk;
    ParsedPacket packet;
    MmshChunkReader::Result result = MmshChunkReader::Result::Failed;
    bool ended = false, malformed = false;
    while (!Stopping()) {
      result = chunks.Next(chunk);
      // Runs for a failed first read too, so the buffering start is matched by a stop.
      if (waitingFirst) {
        waitingFirst = false;
        buffering_ = false;
        Raise(kStatusBufferingStop);
      }
      if (result != MmshChunkReader::Result::Chunk) break;
      if (chunk.type == MmshChunkReader::Type::End) {
        ended = true;
        break;
      }
      if (chunk.type != MmshChunkReader::Type::Data) continue;
      if (!ParsePacket(chunk.payload, packetSize, packet)) continue;  // a damaged packet is skipped
      bool go = true;
      for (auto& p : packet.payloads) {
        if (!assembler.Add(p, [&](Sample&& s) {
              // One Add can yield several samples; once Deliver refuses one, the rest are dropped.
              if (!go) return;
              Rebase(s);
              go = Deliver(s);
            })) {
          malformed = true;
          break;
        }
        if (!go) break;
      }
      if (malformed) break;
    }
    // Comes first because a cancelled stream would otherwise look like a cut.
    if (Stopping()) break;
    if (malformed) {
      Raise(kStatusError, kInvalidData);
      return;
    }
    if (ended || result == MmshChunkReader::Result::Ended) {
      Raise(kStatusEndOfStreaming);
      Raise(kStatusEof);
      return;
    }
    // Cut: say so, and ask for the stream once more.
    if (!options_.reconnect) {
      Raise(kStatusError, kNetRead);
      return;
    }
    Raise(kStatusReconnectStart);
    // The flag is not reset, so a second cut ends in an error even if much data came in between.
    if (reconnected || Stopping()) {
      if (Stopping()) break;
      Raise(kStatusError, kNetRead);
      return;
    }
    reconnected = true;
    {
      std::lock_guard lock(mutex_);
      // Cleared under the lock before the stream is destroyed, so Stop cannot cancel a dead one.
      stream_ = nullptr;
    }
    stream.reset();
    hr = Connect(url, stream, nullptr);
    if (Failed(hr)) {
      if (Stopping()) break;
      Raise(kStatusError, hr);
      return;
    }
    Raise(kStatusReconnectEnd);
  }
  if (Stopping()) Raise(kStatusStopped);
}

}  // namespace qvl::asf
