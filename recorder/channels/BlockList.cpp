/*
 * Decides whether a channel may be downloaded or played by testing its name and its TIP's host
 * name against an ordered list of regex pairs. Each entry keeps the item as entered beside its
 * compiled patterns, and edits go through Compile so the two stay in step. IsBlocked walks the
 * entries in order, and the first one that matches both patterns settles the answer. Host names
 * are cached by TIP alone, so editing an entry needs no cache flush. The mutex covers the entries,
 * the cache and the last decision alike.
 */
#include "recorder/channels/BlockList.h"

#include "recorder/channels/TextUtilities.h"

namespace {

// A value outside the enum gives 0, which IsBlocked answers with "not blocked".
std::uint32_t ActionBit(BlockAction action) {
  switch (action) {
    case BlockAction::Download: return BlockList::kDownload;
    case BlockAction::AutoDownload: return BlockList::kAutoDownload;
    case BlockAction::Player: return BlockList::kPlayer;
    case BlockAction::AutoPlayer: return BlockList::kAutoPlayer;
  }
  return 0;
}

// An unset pattern never matches. With ignoreWidth the text is folded in a copy, since the pattern
// was compiled with the same option and the caller's text must stay as it is.
bool Search(const std::optional<boost::wregex>& pattern, bool ignoreWidth,
            const std::wstring& text) {
  if (!pattern) return false;
  if (!ignoreWidth) return RegexSearch(*pattern, text);
  std::wstring folded = text;
  ToHalfWidth(folded);
  return RegexSearch(*pattern, folded);
}

}  // namespace

BlockList::CItem::CItem(std::uint32_t flags, std::wstring namePattern, std::wstring hostPattern)
    : dwBlock(flags), name(std::move(namePattern)), host(std::move(hostPattern)) {}

// Packs the switches into the flag word: enabled, ignoreWidth and download alone give 1 + 4 + 8 =
// 13.
BlockList::CItem::CItem(bool enabled, std::wstring namePattern, std::wstring hostPattern,
                        bool ignoreCase, bool ignoreWidth, bool download, bool autoDownload,
                        bool player, bool autoPlayer)
    : dwBlock((enabled ? kEnable : 0) | (ignoreCase ? kIgnoreCase : 0) |
              (ignoreWidth ? kIgnoreWidth : 0) | (download ? kDownload : 0) |
              (autoDownload ? kAutoDownload : 0) | (player ? kPlayer : 0) |
              (autoPlayer ? kAutoPlayer : 0)),
      name(std::move(namePattern)),
      host(std::move(hostPattern)) {}

// An empty pattern leaves its regex unset. Both regexes take case and width from the item's flags,
// so changing either flag means compiling again.
BlockList::Entry BlockList::Compile(const CItem& item) {
  Entry entry{item, std::nullopt, std::nullopt};
  const bool icase = (item.dwBlock & kIgnoreCase) != 0;
  const bool width = (item.dwBlock & kIgnoreWidth) != 0;
  if (!item.name.empty()) entry.name = CompileRegexWithOptions(item.name, icase, width);
  if (!item.host.empty()) entry.host = CompileRegexWithOptions(item.host, icase, width);
  return entry;
}

void BlockList::Add(std::uint32_t dwBlock, const std::wstring& name, const std::wstring& host) {
  Add(CItem(dwBlock, name, host));
}

void BlockList::Add(const CItem& item) {
  // Compiled before the lock is taken, so a slow pattern does not hold up a decision on another
  // thread.
  Entry entry = Compile(item);
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

int BlockList::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

std::wstring BlockList::GetName(int i) const {
  std::lock_guard lock(mutex_);
  if (i < 0 || i >= static_cast<int>(entries_.size())) return {};
  return entries_[i].item.name;
}

std::wstring BlockList::GetHost(int i) const {
  std::lock_guard lock(mutex_);
  if (i < 0 || i >= static_cast<int>(entries_.size())) return {};
  return entries_[i].item.host;
}

// The 0 for an index out of range has no bit set, which is what makes the Is... queries below
// answer false there.
std::uint32_t BlockList::GetFlags(int i) const {
  std::lock_guard lock(mutex_);
  if (i < 0 || i >= static_cast<int>(entries_.size())) return 0;
  return entries_[i].item.dwBlock;
}

bool BlockList::IsEnabled(int i) const { return (GetFlags(i) & kEnable) != 0; }
bool BlockList::IsCaseInsensitive(int i) const { return (GetFlags(i) & kIgnoreCase) != 0; }
bool BlockList::IsWidthInsensitive(int i) const { return (GetFlags(i) & kIgnoreWidth) != 0; }
bool BlockList::IsDownload(int i) const { return (GetFlags(i) & kDownload) != 0; }
bool BlockList::IsAutoDownload(int i) const { return (GetFlags(i) & kAutoDownload) != 0; }
bool BlockList::IsPlayer(int i) const { return (GetFlags(i) & kPlayer) != 0; }
bool BlockList::IsAutoPlayer(int i) const { return (GetFlags(i) & kAutoPlayer) != 0; }

bool BlockList::Duplicate(int i) {
  std::lock_guard lock(mutex_);
  if (!IsValid(i)) return false;
  // The compiled patterns are copied along with the item, so nothing is compiled again.
  Entry copy = entries_[i];
  entries_.push_back(std::move(copy));
  return true;
}

bool BlockList::Remove(int i) {
  std::lock_guard lock(mutex_);
  if (!IsValid(i)) return false;
  entries_.erase(entries_.begin() + i);
  return true;
}

// Order carries meaning: IsBlocked stops at the first entry that matches both patterns, so a swap
// can change its answer.
bool BlockList::MoveUp(int i) {
  std::lock_guard lock(mutex_);
  if (!IsValid(i) || i == 0) return false;
  std::swap(entries_[i], entries_[i - 1]);
  return true;
}

bool BlockList::MoveDown(int i) {
  std::lock_guard lock(mutex_);
  // i + 1 is computed only once i is known to be valid, so it cannot overflow.
  if (!IsValid(i) || !IsValid(i + 1)) return false;
  std::swap(entries_[i], entries_[i + 1]);
  return true;
}

template <class Edit>
void BlockList::Change(int i, Edit edit) {
  std::lock_guard lock(mutex_);
  if (!IsValid(i)) return;
  // The edit works on a copy and the entry is replaced only after Compile returns, so an exception
  // on the way leaves the old item and its regexes together.
  CItem item = entries_[i].item;
  edit(item);
  entries_[i] = Compile(item);
}

void BlockList::SetName(int i, const std::wstring& pattern) {
  Change(i, [&](CItem& item) { item.name = pattern; });
}

void BlockList::SetHost(int i, const std::wstring& pattern) {
  Change(i, [&](CItem& item) { item.host = pattern; });
}

void BlockList::SetBit(int i, std::uint32_t bit, bool on) {
  // Clearing kAutoPlayer (64) in a word of 69 leaves 5; the other bits are untouched.
  Change(i, [&](CItem& item) { item.dwBlock = on ? (item.dwBlock | bit) : (item.dwBlock & ~bit); });
}

void BlockList::SetEnabled(int i, bool on) { SetBit(i, kEnable, on); }
void BlockList::SetCaseInsensitive(int i, bool on) { SetBit(i, kIgnoreCase, on); }
void BlockList::SetWidthInsensitive(int i, bool on) { SetBit(i, kIgnoreWidth, on); }
void BlockList::SetDownload(int i, bool on) { SetBit(i, kDownload, on); }
void BlockList::SetAutoDownload(int i, bool on) { SetBit(i, kAutoDownload, on); }
void BlockList::SetPlayer(int i, bool on) { SetBit(i, kPlayer, on); }
void BlockList::SetAutoPlayer(int i, bool on) { SetBit(i, kAutoPlayer, on); }

std::vector<BlockList::CItem> BlockList::GetItems() const {
  std::lock_guard lock(mutex_);
  std::vector<CItem> items;
  items.reserve(entries_.size());
  for (const auto& entry : entries_) items.push_back(entry.item);
  return items;
}

void BlockList::ReplaceItems(const std::vector<CItem>& items) {
  std::vector<Entry> compiled;
  compiled.reserve(items.size());
  // The whole new list is compiled before the lock, so other threads see either the old entries or
  // the new ones, never a mix.
  for (const auto& item : items) compiled.push_back(Compile(item));
  std::lock_guard lock(mutex_);
  entries_ = std::move(compiled);
  hostNames_.clear();
}

void BlockList::ClearCache() {
  std::lock_guard lock(mutex_);
  hostNames_.clear();
}

std::size_t BlockList::CacheSize() const {
  std::lock_guard lock(mutex_);
  return hostNames_.size();
}

BlockList::CacheEntry BlockList::GetLastDecision() const {
  std::lock_guard lock(mutex_);
  return last_;
}

bool BlockList::IsBlocked(BlockAction action, const std::wstring& channelName,
                          const std::wstring& tip, std::wstring* hostNameOut) {
  if (hostNameOut != nullptr) hostNameOut->clear();
  const std::uint32_t bit = ActionBit(action);
  if (bit == 0 || channelName.empty() || tip.empty()) return false;

  std::lock_guard lock(mutex_);
  bool any = false;
  // A cheap first pass: when no enabled entry carries this action's bit, no regex runs and no host
  // name is looked up.
  for (const auto& entry : entries_) {
    if ((entry.item.dwBlock & kEnable) != 0 && (entry.item.dwBlock & bit) != 0) {
      any = true;
      break;
    }
  }
  if (!any) return false;

  CacheEntry decision;
  decision.tip = tip;
  bool haveHost = false;
  std::uint32_t decidingFlags = 0;
  // The action's bit is deliberately not tested in this walk. If entry 0 has flags 9 (enabled,
  // download) and entry 1 has 33 (enabled, player) and both match, entry 0 decides and Player is
  // not blocked.
  for (const auto& entry : entries_) {
    const std::uint32_t flags = entry.item.dwBlock;
    if ((flags & kEnable) == 0 || entry.item.name.empty() || entry.item.host.empty()) continue;
    const bool width = (flags & kIgnoreWidth) != 0;
    if (!Search(entry.name, width, channelName)) continue;
    // The host name is fetched at most once per decision, and only after some name pattern has
    // matched, so most of the cost is avoided for other channels.
    if (!haveHost) {
      auto cached = hostNames_.find(tip);
      if (cached != hostNames_.end()) {
        decision.hostName = cached->second;
      } else {
        decision.hostName = HostNameOfAddress(tip);
        if (decision.hostName.empty()) return false;  // no address part: nothing to decide on
        // Only a non-empty host name reaches the cache; a TIP without one is looked up again next
        // time.
        hostNames_.emplace(tip, decision.hostName);
      }
      haveHost = true;
    }
    if (!Search(entry.host, width, decision.hostName)) continue;
    decision.matched = true;
    decidingFlags = flags;
    decision.download = (flags & kDownload) != 0;
    decision.autoDownload = (flags & kAutoDownload) != 0;
    decision.player = (flags & kPlayer) != 0;
    decision.autoPlayer = (flags & kAutoPlayer) != 0;
    break;
  }
  // A walk without a match is recorded too, while the early returns above leave the previous
  // decision in place.
  last_ = decision;
  if (hostNameOut != nullptr) *hostNameOut = decision.hostName;
  // Without a match decidingFlags is still 0, so the answer is false.
  return (decidingFlags & bit) != 0;
}
