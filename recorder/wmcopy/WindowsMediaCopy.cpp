/*
 * Runs one copy on two threads: the caller goes through the steps of Copy() and sleeps in
 * WaitForEvent(), while the reader's callbacks write the samples and decide when that wait ends.
 * Copy() opens the reader, takes its profile, prepares a writer with the same header, runs the
 * transfer and adds the markers last; a failing step skips the later ones but not the clean-up.
 * The callbacks hand over their outcome through result_, done_ and the event. Stop() reaches the
 * reader through reader_, which stopLock_ guards.
 */
#include "recorder/wmcopy/WindowsMediaCopy.h"

#include <cstdio>
#include <filesystem>

#include "platform/asf/HttpByteStream.h"
#include "platform/asf/MetadataEditor.h"
#include "platform/file/PathText.h"
#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelSettings.h"
#include "recorder/channels/HttpGetClient.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/channels/RelayedChannel.h"
#include "recorder/channels/UserAgent.h"
#include "recorder/wmcopy/AutoResetEvent.h"

namespace qvl::recording {

using namespace qvl::asf;

namespace {

constexpr std::uint64_t kSecond = 10000000;  // 100 ns units
constexpr int kTickMs = 1000;
constexpr int kMaxTicks = 30;
// Compared with the bufferings already counted: the first sends nothing, the second to the
// eleventh each send a bump, and the twelfth finds a count of 11 and sends the stop.
constexpr int kMaxBumps = 10;

void DefaultAdminGet(const std::wstring& url) {
  CHttpGetClient client(GetUserAgentString(), ChannelSettings::Current()->NetworkBaseTimeout());
  client.Get(url);
}

// A failed GET becomes nullopt, which SendAdmin() takes as a reason to send nothing.
std::optional<std::wstring> DefaultStatusGet(const std::wstring& url) {
  CHttpGetClient client(GetUserAgentString(), ChannelSettings::Current()->NetworkBaseTimeout());
  if (!client.Get(url)) return std::nullopt;
  return std::move(client.body);
}

}  // namespace

std::shared_ptr<Reader> CWindowsMediaCopy::MakeReader(int timeoutMs) {
  http::HttpSession::Options o;
  o.userAgent = "NSPlayer/12.00.19041.1 WMFSDK/12.00.19041.1";
  o.connectTimeoutMs = timeoutMs;
  // Longer than the copier's own 31 s rule, which decides when a quiet stream is given up.
  o.inactivityTimeoutMs = 60000;
  return Reader::Create({HttpByteStream::MakeOpener(http::HttpSession(o)), 3000, true});
}

// The constructor is private so that a copier is born inside a shared_ptr; OpenReader() needs that
// for shared_from_this().
std::shared_ptr<CWindowsMediaCopy> CWindowsMediaCopy::Create(Environment environment) {
  return std::shared_ptr<CWindowsMediaCopy>(new CWindowsMediaCopy(std::move(environment)));
}

// Fills in just the hooks the owner left empty. A missing report stays empty, and Report() and
// OnStreamSample() check for it.
CWindowsMediaCopy::CWindowsMediaCopy(Environment environment) : env_(std::move(environment)) {
  // The time-out is read when a reader is made, so a changed setting counts from the next copy on.
  if (!env_.createReader) env_.createReader = [] { return MakeReader(ChannelSettings::Current()->NetworkBaseTimeout()); };
  if (!env_.adminGet) env_.adminGet = DefaultAdminGet;
  if (!env_.statusGet) env_.statusGet = DefaultStatusGet;
  if (!env_.limits) env_.limits = [] { return Limits{}; };
  if (!env_.event) env_.event = std::make_shared<AutoResetEvent>();
}

// Groups the digits from the right: 3725 seconds and 1536000 bytes give 1500 KB, a comma goes in
// at index 1, and the text is "(001:02:05) 1,500 KB". With three digits or fewer the loop does not
// run.
std::wstring CWindowsMediaCopy::FormatProgress(std::uint64_t second, std::uint64_t totalBytes) {
  std::wstring kb = std::to_wstring(totalBytes / 1024);
  for (int at = static_cast<int>(kb.size()) - 3; at > 0; at -= 3) kb.insert(static_cast<std::size_t>(at), L",");
  wchar_t time[64];
  std::swprintf(time, 64, L"(%03llu:%02llu:%02llu) ", static_cast<unsigned long long>(second / 3600),
                static_cast<unsigned long long>(second / 60 % 60), static_cast<unsigned long long>(second % 60));
  return time + kb + L" KB";
}

// Hands out a counted reference, so a callback can go on using the reader after Copy() has taken
// it out of reader_. Null before a reader is made and after that point.
std::shared_ptr<Reader> CWindowsMediaCopy::CurrentReader() {
  std::lock_guard lock(stopLock_);
  return reader_;
}

void CWindowsMediaCopy::Report(const std::wstring& text) {
  if (env_.report) env_.report(text, 0, nullptr);
}

// Callers store result_ first, because its value at this moment is what the wait returns.
void CWindowsMediaCopy::Done() {
  // The first callback to end a wait decides its result; the reader may go on calling back
  // (a reconnect, an error after it) before the waiting thread wakes.
  bool first = false;
  if (done_.compare_exchange_strong(first, true)) endResult_ = result_.load();
  env_.event->Set();
}

void CWindowsMediaCopy::StoreFailure(HResult hr) {
  HResult ok = kOk;
  if (Failed(hr) && !result_.compare_exchange_strong(ok, hr)) {
    // Keep the first failure; a success already stored is replaced.
    if (Succeeded(ok)) result_ = hr;
  }
  Done();
}

HResult CWindowsMediaCopy::Copy(const std::wstring& url, const std::wstring& path) {
  // A second call leaves here before it touches any state of the running copy.
  if (busy_.exchange(true)) return kUnexpected;
  if (env_.framed) Report(L"ダウンロード開始");
  writer_.reset();
  writerHeader_.reset();
  readerHeader_.reset();
  profile_.reset();
  streamNumbers_.clear();
  // A Stop() made before this point is forgotten; one made later holds for the whole copy, since
  // no later step clears the flag.
  stop_ = false;
  buffering_ = false;
  done_ = false;
  // Cleared here and not at the end, so the owner can still read the split flag and the sample
  // count after Copy() returns.
  split_ = 0;
  samplesWritten_ = 0;
  began_ = false;
  bufferingCount_ = 0;
  bufferingTicks_ = 0;
  stallTicks_ = 0;
  // No real second has this value, so the first sample reports its progress even at second 0.
  lastSecond_ = UINT64_MAX;
  result_ = kOk;
  env_.event->Reset();

  // Bad arguments take the same way out as a failed step, so the closing text and the release of
  // busy_ still happen.
  HResult hr = (url.empty() || path.empty()) ? kInvalidArg : kOk;
  if (Succeeded(hr)) hr = OpenReader(url);
  if (Succeeded(hr)) hr = ReadStreamProfile();
  if (Succeeded(hr)) hr = OpenWriter(path);
  if (Succeeded(hr)) hr = CopyHeaderAttributes();
  if (Succeeded(hr)) hr = CopyCodecDescriptions();
  if (Succeeded(hr)) hr = CopyHeaderScripts();
  if (Succeeded(hr)) hr = RunCopy();
  if (Succeeded(hr)) hr = AddMarkers(path);
  if (!path.empty() && !began_) {
    // The name was reserved as an empty file; a copy that never began writing leaves none.
    std::error_code error;
    const auto file = qvl::file::ToPath(path);
    // The size test leaves a file that already holds data alone.
    if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) == 0)
      std::filesystem::remove(file, error);
  }

  std::shared_ptr<Reader> reader;
  {
    // The reader is moved out under the lock but closed outside it: Close() waits for the reader's
    // thread, and a callback on that thread may itself be waiting for stopLock_ in
    // CurrentReader().
    std::lock_guard lock(stopLock_);
    reader = std::move(reader_);
  }
  // The reader's thread ends (and stops calling back) before the last text and the release.
  if (reader) reader->Close();
  std::lock_guard lock(stopLock_);
  if (env_.framed) Report(L"ダウンロード終了");
  profile_.reset();
  readerHeader_.reset();
  writerHeader_.reset();
  writer_.reset();
  streamNumbers_.clear();
  // Falls after the members are released, so a new copy cannot start while they are still being
  // cleared.
  busy_ = false;
  return hr;
}

HResult CWindowsMediaCopy::OpenReader(const std::wstring& url) {
  auto reader = env_.createReader();
  if (!reader) return kOutOfMemory;
  {
    // Published before Open(), so that Stop() can already break off a connection that hangs and
    // the callbacks find their reader.
    std::lock_guard lock(stopLock_);
    reader_ = reader;
  }
  result_ = kOk;
  HResult hr = reader->Open(text::ToUtf8(url), shared_from_this());
  if (Failed(hr)) return hr;
  // Open() only starts the work; kStatusOpened or a failure in OnStatus() ends this wait.
  hr = WaitForEvent();
  if (Failed(hr)) return hr;
  readerHeader_ = reader->Header();
  if (!readerHeader_) return kUnexpected;  // stopped before the header came
  Attribute duration;
  // Serves as a check: a header without a Duration attribute ends the copy before a writer is
  // made.
  hr = readerHeader_->GetAttributeByName(0, u"Duration", duration);
  if (Failed(hr)) return hr;
  // With its own clock the copier sets the pace: OnStatus() delivers the first second and OnTime()
  // each further one.
  reader->SetUserProvidedClock(true);
  reader->SetManualStreamSelection(true);
  return kOk;
}

// Notes the stream numbers for CopyHeaderAttributes() and asks for each stream's samples in
// compressed form, which then arrive in OnStreamSample().
HResult CWindowsMediaCopy::ReadStreamProfile() {
  profile_ = reader_->GetProfile();
  if (!profile_) return kUnexpected;
  for (std::uint32_t i = 0; i < profile_->GetStreamCount(); ++i) {
    StreamInfo s;
    HResult hr = profile_->GetStream(i, s);
    if (Failed(hr)) return hr;
    streamNumbers_.push_back(s.number);
    hr = reader_->SetReceiveStreamSamples(s.number, true);
    if (Failed(hr)) return hr;
  }
  return kOk;
}

HResult CWindowsMediaCopy::OpenWriter(const std::wstring& path) {
  auto writer = Writer::Create();
  HResult hr = writer->SetProfile(profile_);
  if (Failed(hr)) return hr;
  for (std::uint32_t i = 0; i < writer->GetInputCount(); ++i) {
    hr = writer->SetInputProps(i);
    if (Failed(hr)) return hr;
  }
  hr = writer->SetOutputFilename(qvl::file::ToPath(path));
  if (Failed(hr)) return hr;
  // The members are set only once the writer is fully prepared; after a failure above they stay
  // null.
  writerHeader_ = writer->Header();
  writer_ = writer;
  return kOk;
}

HResult CWindowsMediaCopy::CopyHeaderAttributes() {
  std::vector<std::uint16_t> streams = streamNumbers_;
  // Stream 0 stands for the attributes of the file as a whole.
  streams.push_back(0);
  for (std::uint16_t stream : streams) {
    std::uint16_t count = readerHeader_->GetAttributeCount(stream);
    for (std::uint16_t i = 0; i < count; ++i) {
      Attribute a;
      HResult hr = readerHeader_->GetAttributeByIndex(stream, i, a);
      if (Failed(hr)) return hr;
      hr = writerHeader_->SetAttribute(stream, a.name, a.type, a.value);
      // An attribute the writer rejects as invalid is skipped; any other failure ends the copy.
      if (Failed(hr) && hr != kInvalidArg) return hr;
    }
  }
  return kOk;
}

HResult CWindowsMediaCopy::CopyCodecDescriptions() {
  for (std::uint32_t i = 0; i < readerHeader_->GetCodecInfoCount(); ++i) {
    CodecInfo c;
    HResult hr = readerHeader_->GetCodecInfo(i, c);
    if (Succeeded(hr)) hr = writerHeader_->AddCodecInfo(c);
    if (Failed(hr)) return hr;
  }
  return kOk;
}

HResult CWindowsMediaCopy::CopyHeaderScripts() {
  for (std::uint16_t i = 0; i < readerHeader_->GetScriptCount(); ++i) {
    ScriptCommand s;
    HResult hr = readerHeader_->GetScript(i, s);
    if (Succeeded(hr)) hr = writerHeader_->AddScript(s.type, s.command, s.time);
    if (Failed(hr)) return hr;
  }
  return kOk;
}

HResult CWindowsMediaCopy::RunCopy() {
  HResult hr = writer_->BeginWriting();
  if (Failed(hr)) return hr;
  began_ = true;
  // Opening has used the same flags and event. Without this reset a signal left from that phase
  // would end the transfer at once. stop_ is left alone, so a stop that came in between still
  // counts.
  result_ = kOk;
  endOfFile_ = false;
  done_ = false;
  env_.event->Reset();
  hr = reader_->Start(0, 0, 1.0f);
  if (Succeeded(hr)) hr = WaitForEvent();
  // Whatever ended the wait, the file is finished so what was written stays playable.
  HResult end = writer_->EndWriting();
  // A failure of the transfer outranks one from finishing the file.
  return Failed(hr) ? hr : end;
}

// Works on the finished file, so it must come after EndWriting() in RunCopy().
HResult CWindowsMediaCopy::AddMarkers(const std::wstring& path) {
  std::uint16_t count = readerHeader_->GetMarkerCount();
  if (count == 0) return kOk;  // nothing to add: spare rewriting the whole file
  auto editor = MetadataEditor::Create();
  HResult hr = editor->Open(qvl::file::ToPath(path));
  if (Failed(hr)) return hr;
  auto header = editor->Header();
  for (std::uint16_t i = 0; i < count && Succeeded(hr); ++i) {
    Marker m;
    hr = readerHeader_->GetMarker(i, m);
    if (Succeeded(hr)) hr = header->AddMarker(m.name, m.time);
  }
  if (Succeeded(hr)) hr = editor->Flush();
  editor->Close();
  return hr;
}

// Sleeps in ticks of one second until a callback calls Done() or a stop is seen. Each timed-out
// tick adds to the buffering or the stall counter; 30 of them bring a counter to 30, and the next
// one calls Stop(). The loop then goes round once more and leaves through stop_. Giving up stores
// no error, so the copy counts as a success unless a callback stored a failure.
HResult CWindowsMediaCopy::WaitForEvent() {
  stallTicks_ = 0;
  if (stop_) {
    done_ = false;
    return result_;
  }
  for (;;) {
    // Stop() does not signal the event itself, so the flags are looked at after a time-out too.
    if (env_.event->Wait(kTickMs) || done_ || stop_) break;
    if (buffering_) {
      if (bufferingTicks_ >= kMaxTicks) {
        bufferingTicks_ = 0;
        Stop();
      } else {
        auto reader = CurrentReader();
        std::uint32_t percent = 0;
        std::uint64_t time = 0;
        if (reader && Succeeded(reader->GetBufferProgress(percent, time)))
          Report(L"ストリームバッファ中 (" + std::to_wstring(percent) + L"%)");
        ++bufferingTicks_;
      }
    } else if (stallTicks_ >= kMaxTicks) {
      stallTicks_ = 0;
      Stop();
    } else {
      ++stallTicks_;
    }
  }
  // Without Done() there is no frozen result, so the current one is taken.
  HResult hr = done_ ? endResult_.load() : result_.load();
  done_ = false;
  return hr;
}

// Holding the lock keeps Copy() from taking the reader away and closing it between these calls.
// Without a reader only the flag is set, and the next WaitForEvent() returns at once.
void CWindowsMediaCopy::Stop() {
  std::lock_guard lock(stopLock_);
  if (reader_) {
    reader_->StopNetStreaming();
    reader_->StopBuffering();
    reader_->Stop();
  }
  stop_ = true;
}

void CWindowsMediaCopy::SendAdmin(bool stop) {
  // Keeps the status check and the request that rests on it together when two threads send.
  std::lock_guard lock(adminLock_);
  auto url = node::AdminUrl(peercastHost, stop ? node::AdminCommand::Stop : node::AdminCommand::Bump, channelId);
  if (!url) return;  // an ID that could change the request is never sent
  // On a channel the node broadcasts itself both would end the broadcast for every listener.
  const auto status = env_.statusGet(node::RelayStatusUrl(peercastHost));
  // Without a status nothing is sent, since it is then unknown whose channel it is.
  if (status && NodeMayRestartChannel(*status, channelId)) env_.adminGet(*url);
}

void CWindowsMediaCopy::SendBump() { SendAdmin(false); }
void CWindowsMediaCopy::SendStop() { SendAdmin(true); }

// Called by the reader. A failure already stored ends the wait again and the status is not looked
// at; otherwise the status is reported and, where it ends a phase, Done() wakes the copying
// thread. Failures go into result_, and the return value is kOk throughout.
HResult CWindowsMediaCopy::OnStatus(int status, HResult hr) {
  if (Failed(result_)) {
    Done();
    return kOk;
  }
  if (Failed(hr)) {
    StoreFailure(hr);
    return kOk;
  }
  // Any other status means buffering is over, and the wait goes back to counting stalled ticks.
  if (status != kStatusBufferingStart) {
    buffering_ = false;
    bufferingTicks_ = 0;
  }
  switch (status) {
    case kStatusError:
    case kStatusMissingCodec:
    case kStatusErrorWithUrl:
      StoreFailure(kUnexpected);
      break;
    case kStatusOpened:
      Report(L"ストリームを開きました");
      bufferingCount_ = 0;
      result_ = kOk;
      Done();
      break;
    case kStatusBufferingStart: {
      // Set before the requests below, which block this callback: meanwhile the waiting thread
      // already counts these ticks as buffering.
      buffering_ = true;
      bufferingTicks_ = 0;
      int count = bufferingCount_;
      if (count > kMaxBumps) {
        SendStop();
        Report(L"バッファカウントオーバー");
        result_ = kOk;
        Done();
      } else {
        if (count >= 1) SendBump();
        Report(L"バッファ中");
        ++bufferingCount_;
      }
      break;
    }
    case kStatusBufferingStop:
      Report(L"バッファ完了");
      break;
    case kStatusEof:
      Report(L"ファイル終端");
      result_ = kOk;
      // Keeps OnTime() from asking for more time after the end.
      endOfFile_ = true;
      Done();
      break;
    case kStatusEndOfStreaming:
      Report(L"ストリーム終了");
      result_ = kOk;
      Done();
      break;
    case kStatusLocating:
      Report(L"ストリーム探索中");
      break;
    case kStatusConnecting:
      Report(L"ストリーム接続中");
      break;
    case kStatusStarted: {
      Report(L"ストリーム読込み開始");
      // Starts the clock at one second; OnTime() moves it on from there.
      userClock_ = kSecond;
      auto reader = CurrentReader();
      HResult d = reader ? reader->DeliverTime(userClock_) : kOutOfMemory;
      if (Failed(d)) StoreFailure(d);
      break;
    }
    case kStatusStopped:
      Report(L"ストリーム停止");
      result_ = kOk;
      Done();
      break;
    case kStatusNewMetadata:
      Report(L"ヘッダー読み込み完了");
      break;
    // A broken connection ends the copy as a success; it does not wait for the reader to
    // reconnect.
    case kStatusReconnectStart:
      Report(L"ストリーム中断");
      result_ = kOk;
      Done();
      break;
    case kStatusReconnectEnd:
      Report(L"ストリーム再接続完了");
      break;
    default:
      Report(L"[" + std::to_wstring(status) + L"]");
      break;
  }
  return kOk;
}

HResult CWindowsMediaCopy::OnSample(std::uint32_t, std::uint64_t, std::uint64_t, std::uint32_t, const Sample&) {
  StoreFailure(kUnexpected);  // decoded samples are never asked for
  return kOk;
}

// Ignores the time passed in and counts its own clock, one second further per call.
HResult CWindowsMediaCopy::OnTime(std::uint64_t) {
  if (endOfFile_) return kOk;
  auto reader = CurrentReader();
  userClock_ += kSecond;
  HResult hr = reader ? reader->DeliverTime(userClock_) : kOutOfMemory;
  if (Failed(hr)) StoreFailure(hr);
  return kOk;
}

HResult CWindowsMediaCopy::OnStreamSample(std::uint16_t stream, std::uint64_t time, std::uint64_t duration,
                                          std::uint32_t flags, const Sample& sample) {
  // Any sample proves the stream alive, even one that a limit then refuses.
  stallTicks_ = 0;
  Limits limits = env_.limits();
  // One minute is 600000000 units of 100 ns, so a limit of 90 minutes is 54000000000. A sample
  // exactly at the limit is still written.
  std::int64_t maxTime = static_cast<std::int64_t>(limits.durationMinutes) * 600000000LL;
  if (maxTime != 0 && time > static_cast<std::uint64_t>(maxTime)) {
    split_ = 1;
    Done();
    return kOk;
  }
  std::uint64_t second = time / kSecond;
  auto writer = writer_;
  // Statistics, size limit and progress text are handled once per second of stream time, so the
  // file can pass the size limit by what arrives within that second.
  if (second != lastSecond_) {
    DownloadStats stats;
    WriterStatistics ws;
    if (writer && Succeeded(writer->GetStatistics(0, ws))) {
      stats.sampleCount = ws.sampleCount;
      stats.totalBytes = ws.byteCount;
      stats.droppedSamples = ws.droppedSampleCount;
      stats.droppedBytes = ws.droppedByteCount;
      stats.currentBitrate = ws.currentBitrate;
      stats.averageBitrate = ws.averageBitrate;
      stats.expectedBitrate = ws.expectedBitrate;
      stats.currentSampleRate = ws.currentSampleRate;
      stats.averageSampleRate = ws.averageSampleRate;
      stats.expectedSampleRate = ws.expectedSampleRate;
    }
    // MiB to bytes: 700 becomes 734003200.
    std::uint64_t maxBytes = static_cast<std::uint64_t>(limits.byteCountMiB) << 20;
    if (maxBytes != 0 && stats.totalBytes > maxBytes) {
      split_ = 1;
      Done();
      return kOk;
    }
    if (env_.report) env_.report(FormatProgress(second, stats.totalBytes), time, &stats);
    // Not reached when the size limit strikes, so further samples of that second meet the check
    // again and are not written.
    lastSecond_ = second;
  }
  HResult hr = writer ? writer->WriteStreamSample(stream, time, 0, duration, flags, sample) : kUnexpected;
  if (Failed(hr)) StoreFailure(hr);
  else ++samplesWritten_;
  return kOk;
}

}  // namespace qvl::recording
