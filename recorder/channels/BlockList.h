#pragma once

#include <boost/regex.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The action a block decision is asked about.
enum class BlockAction : int { Download = 0, AutoDownload = 1, Player = 2, AutoPlayer = 3 };

// The recorder's block list: entries with a channel-name pattern and a host-name pattern that
// forbid downloads or player starts for channels served from matching hosts.
//
// Every decision matches the patterns against the channel name and the TIP's host name; only the
// TIP -> host name look-up (a forward-confirmed reverse look-up, the slow step) is cached. One
// recursive mutex guards a whole decision, and IsBlocked hands the host name it used to its
// caller, so the message shown never comes from another thread's decision.
class BlockList {
 public:
  // Bits of the flag word (stored whole as dwBlock).
  static constexpr std::uint32_t kEnable = 1;
  static constexpr std::uint32_t kIgnoreCase = 2;
  static constexpr std::uint32_t kIgnoreWidth = 4;
  static constexpr std::uint32_t kDownload = 8;
  static constexpr std::uint32_t kAutoDownload = 16;
  static constexpr std::uint32_t kPlayer = 32;
  static constexpr std::uint32_t kAutoPlayer = 64;

  struct CItem {
    std::uint32_t dwBlock = kIgnoreWidth;
    std::wstring name;  // searched in the channel name
    std::wstring host;  // searched in the host name of the channel's TIP

    CItem() = default;
    CItem(std::uint32_t flags, std::wstring namePattern, std::wstring hostPattern);
    CItem(bool enabled, std::wstring namePattern, std::wstring hostPattern, bool ignoreCase,
          bool ignoreWidth, bool download, bool autoDownload, bool player, bool autoPlayer);
  };

  // One decision: the TIP, the host name it used (empty when no name pattern matched), whether
  // an entry matched both patterns, and that entry's four action bits.
  struct CacheEntry {
    std::wstring tip;
    std::wstring hostName;
    bool matched = false;
    bool download = false;
    bool autoDownload = false;
    bool player = false;
    bool autoPlayer = false;
  };

  BlockList() = default;
  BlockList(const BlockList&) = delete;
  BlockList& operator=(const BlockList&) = delete;

  void Add(std::uint32_t dwBlock, const std::wstring& name, const std::wstring& host);
  void Add(const CItem& item);
  int GetCount() const;
  // Index out of range: empty text, 0 or false.
  std::wstring GetName(int i) const;
  std::wstring GetHost(int i) const;
  std::uint32_t GetFlags(int i) const;
  bool IsEnabled(int i) const;
  bool IsCaseInsensitive(int i) const;
  bool IsWidthInsensitive(int i) const;
  bool IsDownload(int i) const;
  bool IsAutoDownload(int i) const;
  bool IsPlayer(int i) const;
  bool IsAutoPlayer(int i) const;

  // Entry editing (the option page's copy). Index out of range: false, or nothing changes.
  bool Duplicate(int i);  // a copy of entry i appended at the end
  bool Remove(int i);
  bool MoveUp(int i);
  bool MoveDown(int i);
  void SetName(int i, const std::wstring& pattern);
  void SetHost(int i, const std::wstring& pattern);
  void SetEnabled(int i, bool on);
  void SetCaseInsensitive(int i, bool on);
  void SetWidthInsensitive(int i, bool on);
  void SetDownload(int i, bool on);
  void SetAutoDownload(int i, bool on);
  void SetPlayer(int i, bool on);
  void SetAutoPlayer(int i, bool on);

  std::vector<CItem> GetItems() const;
  // The options dialog's confirm: replaces the entries and empties the cache.
  void ReplaceItems(const std::vector<CItem>& items);
  void ClearCache();
  std::size_t CacheSize() const;

  // True when the action is blocked for the channel. Fails open: an empty name or TIP, an empty
  // address part, a pattern that does not compile or an engine error count as not blocked.
  // hostNameOut (when given) receives the host name this decision used (empty when none).
  bool IsBlocked(BlockAction action, const std::wstring& channelName, const std::wstring& tip,
                 std::wstring* hostNameOut = nullptr);

  // A copy of the last completed decision.
  CacheEntry GetLastDecision() const;

 private:
  struct Entry {
    CItem item;
    std::optional<boost::wregex> name;  // compiled once; nullopt: does not compile
    std::optional<boost::wregex> host;
  };
  static Entry Compile(const CItem& item);
  bool IsValid(int i) const { return i >= 0 && i < static_cast<int>(entries_.size()); }
  // Changes entry i through edit and compiles it again; nothing out of range.
  template <class Edit>
  void Change(int i, Edit edit);
  void SetBit(int i, std::uint32_t bit, bool on);

  mutable std::recursive_mutex mutex_;
  std::vector<Entry> entries_;
  std::unordered_map<std::wstring, std::wstring> hostNames_;  // TIP -> host name
  CacheEntry last_;
};
