// Refreshes through refilled spare items against refreshes through new items: the same lists
// in every field and order, over rounds of changing bodies (channels coming and going, fields
// changing, lines shorter and longer than before, bad lines), with a copy taken between rounds
// that must keep what it had, and spares left dirty by every kind of write.
#include <gtest/gtest.h>

#include <memory>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"

namespace item_reuse_reference_test {

using CItem = CChannelList::CItem;

std::wstring Dump(const CItem& it) {
  std::wostringstream o;
  for (const std::wstring& t : it.texts) o << t << L'|';
  o << it.ypName << L'|' << it.ypUrl << L'|' << it.ypNoAll << it.ypTextColor << L',' << it.ypBgColor << L'|'
    << it.summary << L'|' << it.filterName << L'|' << it.listeners << L',' << it.relays << L',' << it.bitrate
    << L',' << it.uptimeMinutes << L'|' << it.idValid << it.typeKnown << it.stopRequested << it.downloadStarted
    << it.downloadActive << it.downloadExecute << it.downloadObserve << L',' << it.retryCount << L'|'
    << it.favoriteMatched << it.ignored << it.favoriteNoAll << it.ignoreHidden << it.notifyOn << it.alarmOn
    << L'|' << it.alarmPath << L'|' << it.favoritePlayer << it.filterTextEnabled << L',' << it.filterText
    << it.filterBgEnabled << L',' << it.filterBg << it.filterSort << L',' << it.filterIndex << L','
    << it.downloadFilterIndex << L'|';
  for (int k : it.exclusiveFilters) o << k << L',';
  o << L'|';
  for (int k : it.matchedFilters) o << k << L',';
  const DownloadStats& s = it.stats;
  o << L'|' << it.filePath << L'|' << it.statusText << L'|' << it.sampleTime << L'|' << s.sampleCount << L','
    << s.totalBytes << L',' << s.droppedSamples << L',' << s.droppedBytes << L',' << s.currentBitrate << L','
    << s.averageBitrate << L',' << s.expectedBitrate << L',' << s.currentSampleRate << L','
    << s.averageSampleRate << L',' << s.expectedSampleRate << L'|' << it.startTime << L',' << it.endTime << L'|'
    << it.missingCount << it.isNew << it.missing << it.playing << it.hasListeners << it.hasRelays;
  return o.str();
}

std::vector<std::wstring> DumpList(const CChannelList& list) {
  std::vector<std::wstring> out;
  list.ForEachItem([&](int, const CItem& it) { out.push_back(Dump(it)); });
  return out;
}

std::wstring Id(int key) {
  if (key % 23 == 0) return L"";                                   // removed when missing
  if (key % 29 == 0) return L"00000000000000000000000000000000";  // so is the zero ID
  std::wstring s = std::to_wstring(key);
  return std::wstring(32 - s.size(), L'C') + s;
}

// One line; its length and fields change with round, and now and then it is not a channel line.
std::wstring Line(int key, int round, std::mt19937& random) {
  const int shape = static_cast<int>(random() % 10);
  const std::wstring detail = shape < 3 ? L"" : shape < 6 ? L"&lt;雑談&gt; &amp;amp; まったり" + std::wstring(random() % 200, L'長') : L"短";
  std::wstring line = (key % 7 == 0 ? L"" : L"配信" + std::to_wstring(key % 40)) + L"<>" + Id(key) +
                      L"<>10.0.0.1:7144<>http://bbs.example/" + std::to_wstring(round) + L"<>" +
                      (shape % 2 ? L"ゲーム" : L"") + L"<>" + detail + L"<>" + std::to_wstring(random() % 100) +
                      L"<>" + std::to_wstring(random() % 5) + L"<>" + std::to_wstring(300 + random() % 500) + L"<>" +
                      (shape % 3 ? L"FLV" : L"wmv") + L"<>" + (shape == 4 ? L"artist&quot;" : L"") + L"<>" +
                      (shape > 6 ? L"title" : L"") + L"<>album<><>enc<>" + std::to_wstring(random() % 30) + L":" +
                      std::to_wstring(random() % 60) + L"<>click<>" + (shape == 8 ? L"コメント&#039;" : L"") + L"<>0";
  if (shape == 9 && random() % 3 == 0) line += L"<>extra";  // too many fields: skipped
  return line + (random() % 2 ? L"\r\n" : L"\n");
}

std::wstring Body(int yp, int round, std::mt19937& random) {
  std::wstring body;
  const int count = static_cast<int>(random() % 60);
  for (int n = 0; n < count; ++n) {
    // Keys shared between YPs and repeated within a body; each round lists a different subset.
    const int key = static_cast<int>(random() % 90) + (n % 5 == 0 ? 0 : yp * 30);
    body += Line(key, round, random);
  }
  return body;
}

void DirtySpares() {
  CChannelList list;
  for (int n = 0; n < 40; ++n) {
    CChannelList::Texts texts;
    texts.fill(std::wstring(n * 3, L'汚'));
    list.AddItem(CItem(L"old", L"http://old.example/", true, 0x123456, 0x654321, texts));
    list.ModifyItem(n, [](CItem& it) {
      it.filterName = L"filter";
      it.stopRequested = it.downloadStarted = it.downloadActive = it.downloadExecute = it.downloadObserve = true;
      it.retryCount = 3;
      it.favoriteMatched = it.ignored = it.favoriteNoAll = it.ignoreHidden = it.notifyOn = it.alarmOn = true;
      it.alarmPath = L"/alarm.wav";
      it.favoritePlayer = it.filterTextEnabled = it.filterBgEnabled = true;
      it.filterText = 1;
      it.filterBg = 2;
      it.filterSort = false;
      it.filterIndex = it.downloadFilterIndex = 4;
      it.exclusiveFilters = {1, 2};
      it.matchedFilters = {3};
      it.filePath = L"/rec.flv";
      it.statusText = L"録画中";
      it.sampleTime = 99;
      it.stats.totalBytes = 5;
      it.startTime = it.endTime = 60;
      it.missingCount = 2;
      it.isNew = false;
      it.missing = it.playing = it.hasListeners = it.hasRelays = true;
    });
  }
  list.Clear();
}

struct RefreshRun {
  std::vector<std::vector<std::wstring>> rounds;     // the shared list after each round
  std::vector<std::vector<std::wstring>> snapshots;  // a copy taken in a round, seen at the end
};

RefreshRun Refresh(bool reuse) {
  CChannelList::SetItemReuse(reuse);
  if (reuse) DirtySpares();
  MemoryChannelSettings settings;
  std::mt19937 random(7144);
  RefreshRun run;
  CChannelList shared;
  std::vector<std::unique_ptr<CChannelList>> copies;
  for (int round = 0; round < 40; ++round) {
    CChannelList copy;
    copy.CopyFrom(shared);
    for (int yp = 0; yp < 3; ++yp) {
      const std::wstring url = L"http://yp" + std::to_wstring(yp) + L".example/";
      const std::wstring body = Body(yp, round, random);
      copy.UpdateFromIndexText(L"YP", url.c_str(), yp == 1, 0, 0xFFFFFF, body.c_str(), 2, &settings);
    }
    if (round % 4 == 1) copy.SetMissing(static_cast<int>(random() % 5), true);
    if (round % 5 == 2) copy.SetPlayStateById(Id(31).c_str(), true, round % 2 == 0);
    shared.CopyFrom(copy);
    run.rounds.push_back(DumpList(shared));
    if (round % 6 == 3) {
      copies.push_back(std::make_unique<CChannelList>());
      copies.back()->CopyFrom(shared);
    }
  }
  for (const auto& copy : copies) run.snapshots.push_back(DumpList(*copy));
  CChannelList::SetItemReuse(true);
  return run;
}

TEST(ItemReuseReference, RefilledItemsGiveTheListsNewItemsGive) {
  const RefreshRun fresh = Refresh(false);
  const RefreshRun reused = Refresh(true);
  ASSERT_EQ(fresh.rounds.size(), reused.rounds.size());
  std::size_t channels = 0;
  for (std::size_t r = 0; r < fresh.rounds.size(); ++r) {
    ASSERT_EQ(fresh.rounds[r], reused.rounds[r]) << "round " << r;
    channels += fresh.rounds[r].size();
  }
  EXPECT_GT(channels, 1000u);
  ASSERT_EQ(fresh.snapshots, reused.snapshots);
  // The copies kept the lists of their rounds.
  for (std::size_t k = 0; k < fresh.snapshots.size(); ++k)
    EXPECT_EQ(fresh.snapshots[k], fresh.rounds[6 * k + 3]) << k;
}

// Lists larger than the spare store keeps at the least: a refresh refills the items the last
// one let go, all of them, and gives what new items give.
std::vector<std::vector<std::wstring>> LargeRefresh(bool reuse) {
  CChannelList::SetItemReuse(reuse);
  if (reuse) DirtySpares();
  MemoryChannelSettings settings;
  std::mt19937 random(7145);
  std::vector<std::vector<std::wstring>> rounds;
  CChannelList shared;
  for (int round = 0; round < 4; ++round) {
    CChannelList copy;
    copy.CopyFrom(shared);
    for (int yp = 0; yp < 2; ++yp) {
      std::wstring body;
      // About 13,000 lines a YP, a different tenth left out each round.
      for (int key = yp * 11000; key < yp * 11000 + 13000; ++key)
        if ((key + round) % 10 != 0) body += Line(key, round, random);
      const std::wstring url = L"http://yp" + std::to_wstring(yp) + L".example/";
      copy.UpdateFromIndexText(L"大きなYP", url.c_str(), false, 0, 0xFFFFFF, body.c_str(), 2, &settings);
    }
    shared.CopyFrom(copy);
    rounds.push_back(DumpList(shared));
  }
  CChannelList::SetItemReuse(true);
  return rounds;
}

TEST(ItemReuseReference, ListsLargerThanTheLeastTheStoreKeeps) {
  const auto fresh = LargeRefresh(false);
  const auto reused = LargeRefresh(true);
  ASSERT_EQ(fresh.size(), reused.size());
  for (std::size_t r = 0; r < fresh.size(); ++r) {
    EXPECT_GT(fresh[r].size(), 17000u) << r;  // the store keeps 16384 at the least
    ASSERT_EQ(fresh[r], reused[r]) << "round " << r;
  }
}

}  // namespace item_reuse_reference_test
