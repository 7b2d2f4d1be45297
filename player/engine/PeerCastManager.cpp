/*
 * Keeps the current channel and its latest record, and turns that record into title, tooltip and
 * link data. SetChannel swaps the channel and raises serial_; an update fetches the record on its
 * own thread and stores it only if the serial is still the same. Bumps and stops run on separate
 * worker threads. MakeDisplayInfo applies the replacement rules to a copy of the record and should
 * come before the title and tooltip, which take the flagged fields from that copy.
 */
#include "player/engine/PeerCastManager.h"

#include <utility>

#include <boost/regex.hpp>

namespace network {
namespace {

// The eight fields the replacement rules and use-replaced flags name, in their order.
std::array<std::wstring*, PeerCastManager::kFields> Fields(ChannelInfo& info) {
  // The pointers lead into info itself, so writes change the record and they must not outlive it.
  return {&info.name,    &info.type,         &info.genre,        &info.desc,
          &info.comment, &info.track.artist, &info.track.title, &info.track.album};
}

// "[listeners/relays]"
std::wstring Counts(const ChannelInfo::Numbers& n) {
  return L"[" + std::to_wstring(n.listenerCount) + L"/" + std::to_wstring(n.relayCount) + L"]";
}

template <class... Args>
void Call(const utl::SyncValue<std::function<void(Args...)>>& holder, Args... args) {
  // Copied out so the call runs without the holder's lock.
  const auto callback = holder.Get();
  if (callback) callback(args...);
}

}  // namespace

PeerCastManager::PeerCastManager()
    : onChanged([] {}), onUpdated([] {}), onUpdating([](bool) {}) {}

PeerCastManager::~PeerCastManager() {
  // A node that does not answer never holds the program's end.
  stops_->LetGoAll();
  // The update thread uses this object, so it has to end before the members go.
  updateSlot_.Join();
  std::vector<Worker> workers;
  {
    std::lock_guard lock(workersMutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) {
    if (worker.thread.joinable()) worker.thread.join();
  }
}

bool PeerCastManager::SetChannel(const std::wstring& address) {
  PeerCast channel(address);
  channel.SetRequestTimeout(requestTimeout_);
  {
    // With the serial, so a record still on its way for the channel before is not taken.
    std::lock_guard lock(channelMutex_);
    channel_ = channel;
    ++serial_;
    info.Reset();
    stops_->LetGoBefore(serial_);
  }
  // Clears the last-bump time, so the previous channel's bump does not delay one for this channel.
  PeerCast::LastBumpTime(false, true);
  // These members are changed without a lock, so this method and the Make methods belong on one
  // thread.
  displayInfo_ = ChannelInfo();
  titleText_.clear();
  tooltipText_.clear();
  links_.clear();
  return channel.valid;
}

PeerCast PeerCastManager::Channel() const {
  std::lock_guard lock(channelMutex_);
  return channel_;
}

bool PeerCastManager::UpdateChannelInfo() {
  auto lock = updateSlot_.Lock();
  // Joins a finished update; if the slot is still joinable one is running, and the request is
  // refused, not queued.
  updateSlot_.TryJoin();
  if (updateSlot_.Joinable()) return false;
  std::uint64_t serial = 0;
  PeerCast channel;
  {
    std::lock_guard channelLock(channelMutex_);
    // Taken under one lock so that the serial belongs to this channel.
    channel = channel_;
    serial = serial_;
  }
  updateSlot_.Assign(boost::thread([this, channel, serial] { Update(channel, serial); }));
  return true;
}

void PeerCastManager::UpdateWorker(PeerCast channel) {
  std::uint64_t serial = 0;
  {
    std::lock_guard lock(channelMutex_);
    serial = serial_;
  }
  Update(std::move(channel), serial);
}

void PeerCastManager::Update(PeerCast channel, std::uint64_t serial) {
  Call(onUpdating, true);
  if (channel.valid) {
    ChannelInfo record;
    bool read = false;
    {
      const qvl::http::TransferStops::Scope scope(stops_, serial);
      read = channel.GetChannelInfo(record);
    }
    if (read) {
      bool current = false;
      {
        std::lock_guard lock(channelMutex_);
        // The test and the Set share the lock SetChannel takes to raise the serial and reset info.
        // If a fetch started at serial 4 and SetChannel has made it 5, the old record is dropped.
        current = serial == serial_;
        if (current) info.Set(std::move(record));
      }
      // Called after the lock is released, so a callback may use Channel() without a deadlock.
      if (current) {
        Call(onChanged);
        Call(onUpdated);
      }
    }
  }
  Call(onUpdating, false);
}

void PeerCastManager::BumpWorker(PeerCast channel, bool relayCheck) {
  if (channel.valid && PeerCast::HasNoRelays(channel, relayCheck)) channel.Bump();
}

void PeerCastManager::StopWorker(PeerCast channel, bool relayCheck) {
  if (channel.valid && PeerCast::HasNoRelays(channel, relayCheck)) channel.Stop();
}

void PeerCastManager::StartBump(bool relayCheck) { StartWorker(&PeerCastManager::BumpWorker, relayCheck); }

void PeerCastManager::StartStop(bool relayCheck) { StartWorker(&PeerCastManager::StopWorker, relayCheck); }

void PeerCastManager::StartWorker(void (*body)(PeerCast, bool), bool relayCheck) {
  std::lock_guard lock(workersMutex_);
  // Finished workers are joined here so a long session does not pile up handles.
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.done->load()) return false;
    worker.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The thread gets copies and a static function, so it does not touch the manager. Channel()
  // takes channelMutex_ while workersMutex_ is held; code that needs both must lock in this order.
  workers_.push_back({std::thread([body, channel = Channel(), relayCheck, done] {
                        body(channel, relayCheck);
                        done->store(true);
                      }),
                      done});
}

bool PeerCastManager::MakeDisplayInfo(const sl::InformationConfig& config) {
  ChannelInfo record;
  if (!info.Get(record)) return false;
  std::vector<std::wstring> found;
  const auto fields = Fields(record);
  for (int i = 0; i < kFields; ++i) {
    // Links come from the text as the node sent it, before the rules of this field can change
    // them.
    CollectLinks(*fields[i], found);
    for (const auto& rule : config.rules[i]) rule.Apply(*fields[i]);
  }
  displayInfo_ = std::move(record);
  links_ = std::move(found);
  return true;
}

bool PeerCastManager::WorkingCopy(const FieldFlags& useReplaced, ChannelInfo& out) const {
  if (!info.Get(out)) return false;
  ChannelInfo display = displayInfo_;
  const auto target = Fields(out);
  const auto source = Fields(display);
  for (int i = 0; i < kFields; ++i) {
    // Before the first MakeDisplayInfo for a channel the source is empty, so a flagged field comes
    // out blank.
    if (useReplaced[i]) *target[i] = *source[i];
  }
  // Composed after the replacement so genreDesc and trackText use the chosen fields.
  ComposeTexts(out);
  return true;
}

bool PeerCastManager::MakeTitleText(const FieldFlags& useReplaced, const TitleParts& parts) {
  ChannelInfo c;
  if (!WorkingCopy(useReplaced, c)) return false;
  const auto& n = c.numbers;
  std::wstring name = parts.name && !c.name.empty() ? c.name + L" " : L"";
  std::wstring type = parts.type && !c.type.empty() ? L"(" + c.type + L") " : L"";
  std::wstring tail;
  if (parts.genre && !n.genreDesc.empty()) tail += L"[" + n.genreDesc + L"]";
  if (parts.comment && !c.comment.empty()) tail += L"「" + c.comment + L"」";
  if (parts.playing) tail += n.trackText;
  if (parts.relay) tail += Counts(n);
  if (!tail.empty()) tail += L" ";
  // Name Abc, type FLV, genre Game, desc Race, 3 listeners and 1 relay with all parts on give "Abc
  // (FLV) [Game-Race][3/1] ", trailing space included.
  titleText_ = name + type + tail;
  return true;
}

bool PeerCastManager::MakeTooltipText(const FieldFlags& useReplaced) {
  ChannelInfo c;
  if (!WorkingCopy(useReplaced, c)) return false;
  const auto& n = c.numbers;
  std::wstring text = c.name;
  if (!c.type.empty()) text += L" (" + c.type + L")";
  text += L" " + std::to_wstring(n.bitrateKbps) + L" kbps";
  text += L" " + Counts(n);
  if (!n.genreDesc.empty()) text += L"\r\n  [" + n.genreDesc + L"]";
  if (!c.comment.empty()) text += L"\r\n  「" + c.comment + L"」";
  if (!n.trackText.empty()) text += L"\r\n  " + n.trackText;
  tooltipText_ = std::move(text);
  return true;
}

bool PeerCastManager::GetContactUrl(std::wstring& url) const {
  ChannelInfo record;
  if (!info.Get(record)) return false;
  url = record.url;
  return true;
}

bool PeerCastManager::GetBitrate(std::int32_t& kbps) const {
  ChannelInfo record;
  if (!info.Get(record)) return false;
  kbps = record.numbers.bitrateKbps;
  return true;
}

void PeerCastManager::CollectLinks(const std::wstring& text, std::vector<std::wstring>& links) {
  try {
    static const boost::wregex re(L"([a-zA-Z0-9_]*:)(//[a-zA-Z0-9_#$@&!?~:;.,=%/*+-]+)");
    for (boost::wsregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
      std::wstring scheme = (*it)[1].str();
      if (RepairScheme(scheme)) links.push_back(scheme + (*it)[2].str());
    }
  } catch (...) {
    // A pattern failure ends the scan; what was found stays.
  }
}

bool PeerCastManager::RepairScheme(std::wstring& scheme) {
  static const boost::wregex re(L"(?:http|ttp|tp)(s)?:$");
  boost::wsmatch match;
  if (!boost::regex_search(scheme, match, re)) return false;
  // The whole scheme is replaced, dropping text stuck to its front: "ttps:" and "seehttps:" both
  // become "https:", and "tp:" becomes "http:". "mms:" does not match and its link is skipped.
  scheme = match[1].matched ? L"https:" : L"http:";
  return true;
}

void PeerCastManager::ComposeTexts(ChannelInfo& info) {
  auto& n = info.numbers;
  if (!info.genre.empty() && !info.desc.empty()) {
    n.genreDesc = info.genre + L"-" + info.desc;
  } else if (!info.genre.empty()) {
    n.genreDesc = info.genre;
  } else if (!info.desc.empty()) {
    n.genreDesc = info.desc;
  }
  // Builds on empty texts, so run it once per copy: without an artist the parts would be added to
  // an earlier trackText.
  if (!info.track.artist.empty()) n.trackText = info.track.artist;
  for (const std::wstring* part : {&info.track.title, &info.track.album}) {
    if (part->empty()) continue;
    // Artist A and album C without a title give "A/C", with no empty place between.
    if (!n.trackText.empty()) n.trackText += L"/";
    n.trackText += *part;
  }
}

}  // namespace network
