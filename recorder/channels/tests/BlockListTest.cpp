/*
 * Checks how BlockList reaches a decision, what it caches and how its entries are edited. The
 * fixture installs a resolver with a fixed name table for the whole process, so host names are
 * predictable and its counter shows when a look-up was spared. The decision tests add entries,
 * call IsBlocked and then read the returned host, the last decision, the cache size or the
 * counter. The editing tests use a list of their own and never ask for a decision, so they need no
 * resolver.
 */
#include "recorder/channels/BlockList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Resolver.h"

namespace {

// Reverse look-ups from a table, counted.
class CountingResolver : public qvl::net::IResolver {
 public:
  // Filled in SetUp before any look-up and only read after that, so look-ups from two threads need
  // no lock.
  std::map<std::string, std::string> names;
  // Atomic because one test makes look-ups from two threads at once.
  std::atomic<int> reverseLookups{0};

  std::optional<std::string> LookupIPv4(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ReverseLookup(const std::string& ipv4) override {
    // Counted before the table is searched, so a look-up that finds no name counts too.
    ++reverseLookups;
    auto it = names.find(ipv4);
    if (it == names.end()) return std::nullopt;
    return it->second;
  }
};

constexpr std::uint32_t kOn = BlockList::kEnable;

class BlockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resolver_ = std::make_shared<CountingResolver>();
    resolver_->names["198.51.100.4"] = "p1234.bad-isp.example.jp";
    resolver_->names["198.51.100.5"] = "home.good.example.jp";
    qvl::net::SetResolver(resolver_);
  }
  void TearDown() override { qvl::net::SetResolver(nullptr); }

  std::shared_ptr<CountingResolver> resolver_;
  BlockList list_;
};

// Both patterns are "." and would match, so only the action and the enable bit can keep these
// entries out. With no entry left to try, neither the cache nor the last decision is touched.
TEST_F(BlockListTest, NoEntryForTheActionAnswersAtOnce) {
  list_.Add(kOn | BlockList::kPlayer, L".", L".");
  list_.Add(BlockList::kDownload, L".", L".");  // not enabled
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Download, L"ch", L"198.51.100.4:7144"));
  EXPECT_EQ(resolver_->reverseLookups, 0);
  EXPECT_EQ(list_.CacheSize(), 0u);
  EXPECT_TRUE(list_.GetLastDecision().tip.empty());
}

TEST_F(BlockListTest, FirstEntryMatchingBothPatternsDecides) {
  list_.Add(kOn | BlockList::kDownload, L"ch", L"bad-isp");
  list_.Add(kOn | BlockList::kPlayer, L"ch", L"bad-isp");
  const std::wstring tip = L"198.51.100.4:7144";
  // The second entry is for players and matches as well, but the first one already matches both
  // patterns and decides; it covers downloads only, so the player is let through.
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Player, L"my ch", tip));
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Download, L"my ch", tip));
  const auto last = list_.GetLastDecision();
  EXPECT_EQ(last.tip, tip);
  EXPECT_EQ(last.hostName, L"p1234.bad-isp.example.jp");
  // The flags are those of the deciding entry, hence download alone although a player entry
  // follows it.
  EXPECT_TRUE(last.matched);
  EXPECT_TRUE(last.download);
  EXPECT_FALSE(last.autoDownload);
  EXPECT_FALSE(last.player);
}

TEST_F(BlockListTest, AnswersFollowTheChannelNameWithOneLookupPerTip) {
  list_.Add(kOn | BlockList::kDownload | BlockList::kAutoDownload, L"^Bad", L"bad-isp");
  const std::wstring tip = L"198.51.100.4:7144";
  struct Case {
    BlockAction action;
    const wchar_t* name;
    bool blocked;
  } cases[] = {
      {BlockAction::Download, L"Bad channel", true},
      {BlockAction::Download, L"Good channel", false},
      {BlockAction::AutoDownload, L"Bad again", true},
      {BlockAction::AutoPlayer, L"Bad again", false},
      {BlockAction::Download, L"Good channel", false},
  };
  for (const auto& c : cases) {
    // Starts with a wrong text to show that IsBlocked clears the host when it has none to report.
    std::wstring host = L"stale";
    EXPECT_EQ(list_.IsBlocked(c.action, c.name, tip, &host), c.blocked);
    // The host is named only when a name pattern matched.
    EXPECT_EQ(host, c.blocked ? L"p1234.bad-isp.example.jp" : L"");
  }
  // Five calls with one tip need a single look-up, because the cached host name serves every
  // channel name and action.
  EXPECT_EQ(resolver_->reverseLookups, 1);
  EXPECT_EQ(list_.CacheSize(), 1u);
}

// The host pattern "." would match anything, so the answer rests on the name pattern failing
// first. Unlike a call with no entry for the action, this one is recorded as the last decision.
TEST_F(BlockListTest, NoNameMatchMeansNoLookup) {
  list_.Add(kOn | BlockList::kDownload, L"^Bad", L".");
  std::wstring host = L"stale";
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Download, L"Good", L"198.51.100.4:7144", &host));
  EXPECT_EQ(host, L"");
  EXPECT_EQ(resolver_->reverseLookups, 0);
  const auto last = list_.GetLastDecision();
  EXPECT_EQ(last.tip, L"198.51.100.4:7144");
  EXPECT_FALSE(last.matched);
}

TEST_F(BlockListTest, AddressWithoutNameIsMatchedAsText) {
  list_.Add(kOn | BlockList::kPlayer, L".", L"^192\\.0\\.2\\.");
  std::wstring host;
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Player, L"ch", L"192.0.2.10:7144", &host));
  EXPECT_EQ(host, L"192.0.2.10");
  // The host is reported although nothing is blocked, because the name pattern "." matched and led
  // to the look-up.
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Player, L"ch", L"198.51.100.5:7144", &host));
  EXPECT_EQ(host, L"home.good.example.jp");
}

// An entry with a broken or empty pattern blocks nothing, and it does not keep the later entries
// from being tried: the fourth one still decides for "only-this".
TEST_F(BlockListTest, FailsOpen) {
  list_.Add(kOn | BlockList::kDownload, L"(", L".");              // does not compile
  list_.Add(kOn | BlockList::kDownload, L"", L".");               // no name pattern
  list_.Add(kOn | BlockList::kDownload, L"ch", L"");              // no host pattern
  list_.Add(kOn | BlockList::kDownload, L"only-this", L"bad-isp");
  const std::wstring tip = L"198.51.100.4:7144";
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Download, L"ch", tip));
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Download, L"only-this", tip));
  // Kept to show that the refused calls below leave the last decision alone.
  const auto decided = list_.GetLastDecision();

  struct Case {
    int action;
    const wchar_t* name;
    const wchar_t* tip;
  } cases[] = {
      {0, L"", L"198.51.100.4:7144"},
      {0, L"only-this", L""},
      {0, L"only-this", L":7144"},  // no address part
      {7, L"only-this", L"198.51.100.4:7144"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(list_.IsBlocked(static_cast<BlockAction>(c.action), c.name, c.tip));
    EXPECT_EQ(list_.GetLastDecision().tip, decided.tip);
  }
  // The one cached tip comes from the two valid calls; the refused ones add nothing.
  EXPECT_EQ(list_.CacheSize(), 1u);
}

// The first entry ignores case and width and is for downloads, the second is exact and for
// players. Both name patterns are full-width, so the half-width "bad" can only match through the
// first entry's options.
TEST_F(BlockListTest, CaseAndWidthOptionsApplyToBothPatterns) {
  list_.Add(BlockList::CItem(true, L"ＢＡＤ", L"ＢＡＤ－ＩＳＰ", true, true, true, false, false,
                             false));
  list_.Add(BlockList::CItem(true, L"ＢＡＤ", L"bad-isp", false, false, false, false, true,
                             false));
  EXPECT_EQ(list_.GetFlags(0), BlockList::kEnable | BlockList::kIgnoreCase |
                                   BlockList::kIgnoreWidth | BlockList::kDownload);
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Download, L"bad", L"198.51.100.4:7144"));
  // The first entry matches both patterns here too and ends the search, and it does not cover
  // players.
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Player, L"bad", L"198.51.100.4:7144"));
  // Without the options the second entry needs the exact full-width text.
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Player, L"bad", L"198.51.100.5:1"));
  // Leaves the exact entry alone in the list, so that the next two answers depend on it only.
  list_.ReplaceItems({list_.GetItems()[1]});
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Player, L"bad", L"198.51.100.4:1"));
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Player, L"ＢＡＤ", L"198.51.100.4:1"));
}

TEST_F(BlockListTest, ReplacingEntriesEmptiesTheCache) {
  list_.Add(kOn | BlockList::kDownload, L".", L"bad-isp");
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Download, L"ch", L"198.51.100.4:7144"));
  auto items = list_.GetItems();
  // Changes a copy; the list sees the new flags only through ReplaceItems.
  items[0].dwBlock = kOn | BlockList::kPlayer;
  list_.ReplaceItems(items);
  EXPECT_EQ(list_.CacheSize(), 0u);
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Download, L"ch", L"198.51.100.4:7144"));
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Player, L"ch", L"198.51.100.4:7144"));
  // One look-up before the replacement and one after it, as the emptied cache no longer knows the
  // tip. The download call in between has no entry for its action and adds none.
  EXPECT_EQ(resolver_->reverseLookups, 2);
  EXPECT_TRUE(list_.IsPlayer(0));
  EXPECT_FALSE(list_.IsDownload(0));
  // An index past the end reads as not enabled, and as an empty name below.
  EXPECT_FALSE(list_.IsEnabled(5));
  EXPECT_EQ(list_.GetName(5), L"");
}

// Two threads ask the same list about different tips. A host taken from state shared between calls
// could belong to the other thread, so each call must fill its own variable.
TEST_F(BlockListTest, EachCallerGetsTheHostOfItsOwnDecision) {
  list_.Add(kOn | BlockList::kDownload | BlockList::kAutoDownload, L".", L".");
  std::atomic<int> wrong{0};
  auto run = [&](const std::wstring& tip, const std::wstring& expected) {
    for (int i = 0; i < 300; ++i) {
      std::wstring host;
      if (!list_.IsBlocked(BlockAction::AutoDownload, L"ch", tip, &host) || host != expected) {
        ++wrong;
      }
    }
  };
  std::thread a(run, L"198.51.100.4:7144", L"p1234.bad-isp.example.jp");
  std::thread b(run, L"198.51.100.5:7144", L"home.good.example.jp");
  a.join();
  b.join();
  EXPECT_EQ(wrong, 0);
  // 600 calls make one look-up per tip, even when both threads start with an empty cache.
  EXPECT_EQ(resolver_->reverseLookups, 2);
}


TEST(BlockListEditing, OperationsKeepOrderAndRefuseIndicesOutOfRange) {
  BlockList list;
  list.Add(1, L"a", L"x");
  list.Add(2, L"b", L"y");
  list.Add(4, L"c", L"z");
  auto names = [&] {
    std::wstring all;
    for (int i = 0; i < list.GetCount(); ++i) all += list.GetName(i);
    return all;
  };
  // The copy goes to the end of the list, not next to its original: "abc" becomes "abcb".
  EXPECT_TRUE(list.Duplicate(1));
  EXPECT_EQ(names(), L"abcb");
  // The first entry cannot go up nor the last one down, and a refused move changes nothing.
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(3));
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(names(), L"bacb");
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(names(), L"bcab");
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(names(), L"cab");
  // Three entries are left, so 3 is the first index past the end.
  for (int bad : {-1, 3}) {
    EXPECT_FALSE(list.Duplicate(bad));
    EXPECT_FALSE(list.Remove(bad));
    EXPECT_FALSE(list.MoveUp(bad));
    EXPECT_FALSE(list.MoveDown(bad));
    // The setters return nothing, so a refusal shows only in the unchanged names checked below.
    list.SetName(bad, L"q");
    list.SetAutoPlayer(bad, true);
  }
  EXPECT_EQ(names(), L"cab");
}

TEST(BlockListEditing, EachSetterChangesItsOwnBit) {
  using Setter = void (BlockList::*)(int, bool);
  const std::pair<Setter, std::uint32_t> bits[] = {
      {&BlockList::SetEnabled, BlockList::kEnable},        {&BlockList::SetCaseInsensitive, BlockList::kIgnoreCase},
      {&BlockList::SetWidthInsensitive, BlockList::kIgnoreWidth}, {&BlockList::SetDownload, BlockList::kDownload},
      {&BlockList::SetAutoDownload, BlockList::kAutoDownload},    {&BlockList::SetPlayer, BlockList::kPlayer},
      {&BlockList::SetAutoPlayer, BlockList::kAutoPlayer}};
  for (const auto& [set, bit] : bits) {
    BlockList list;
    // 127 has the seven lowest bits set, one for each setter in the table. Clearing one bit and
    // setting it again must give 127 without it and then 127, so a setter that touched a
    // neighbouring bit would show.
    list.Add(127, L"", L"");
    (list.*set)(0, false);
    EXPECT_EQ(list.GetFlags(0), 127u & ~bit);
    (list.*set)(0, true);
    EXPECT_EQ(list.GetFlags(0), 127u);
  }
}

// The tip stays the same throughout, so the answers can change only because the edited pattern is
// used at the next call, even once the host name is known.
TEST_F(BlockListTest, EditedPatternsDecideAtOnce) {
  list_.Add(kOn | BlockList::kDownload, L"nothing", L"bad-isp");
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Download, L"ch", L"198.51.100.4:7144"));
  list_.SetName(0, L"ch");
  EXPECT_TRUE(list_.IsBlocked(BlockAction::Download, L"ch", L"198.51.100.4:7144"));
  // The host is p1234.bad-isp.example.jp, which does not contain "good".
  list_.SetHost(0, L"good");
  EXPECT_FALSE(list_.IsBlocked(BlockAction::Download, L"ch", L"198.51.100.4:7144"));
}

}  // namespace
