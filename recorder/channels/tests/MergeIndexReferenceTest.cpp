// The merge's name and ID index against the search it stands for: every line replaces the first
// channel with its name and ID, searched from the start, or is appended. Random bodies with
// many repeated names and IDs over three YPs, bodies large enough to grow the index, and
// listings whose channels end and start at every merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"

namespace merge_index_reference_test {

struct ModelChannel {
  std::wstring name, id, listeners, url;
};

std::wstring Id(int n) {
  std::wstring s = std::to_wstring(n);
  return std::wstring(32 - s.size(), L'B') + s;
}

std::wstring Line(const ModelChannel& c) {
  return c.name + L"<>" + c.id + L"<>10.0.0.1:7144<>http://bbs.example/<>genre<>detail<>" + c.listeners +
         L"<>0<>500<>FLV<><><><><>enc<>1:00<>click<><>0\r\n";
}

// Merges lines into the model as a search from the start would; channels are kept forever.
void ReferenceMerge(std::vector<ModelChannel>& model, const std::vector<ModelChannel>& lines) {
  for (const auto& line : lines) {
    std::size_t at = 0;
    while (at < model.size() && !(model[at].name == line.name && model[at].id == line.id)) ++at;
    if (at < model.size()) model[at] = line;
    else model.push_back(line);
  }
}

void ExpectSame(const CChannelList& list, const std::vector<ModelChannel>& model, int round) {
  ASSERT_EQ(list.GetCount(), static_cast<int>(model.size())) << round;
  for (std::size_t i = 0; i < model.size(); ++i) {
    std::wstring name, id, listeners;
    list.GetText(static_cast<int>(i), CChannelList::kTextName, &name);
    list.GetText(static_cast<int>(i), CChannelList::kTextId, &id);
    list.GetText(static_cast<int>(i), CChannelList::kTextListeners, &listeners);
    ASSERT_EQ(name, model[i].name) << round << " at " << i;
    ASSERT_EQ(id, model[i].id) << round << " at " << i;
    ASSERT_EQ(listeners, model[i].listeners) << round << " at " << i;
  }
}

// The list's channels as the model holds them, in list order.
std::vector<ModelChannel> ModelOf(const CChannelList& list) {
  std::vector<ModelChannel> model;
  for (int i = 0; i < list.GetCount(); ++i) {
    ModelChannel m;
    list.GetText(i, CChannelList::kTextName, &m.name);
    list.GetText(i, CChannelList::kTextId, &m.id);
    list.GetText(i, CChannelList::kTextListeners, &m.listeners);
    model.push_back(m);
  }
  return model;
}

void Merge(CChannelList& list, const std::wstring& url, const std::vector<ModelChannel>& lines,
           const MemoryChannelSettings& settings, int keepCount = 999) {
  std::wstring body;
  for (const auto& line : lines) body += Line(line);
  list.UpdateFromIndexText(L"YP", url.c_str(), false, 0, 0xFFFFFF, body.c_str(), keepCount, &settings);
}

// Up to eleven lines of one of three YPs (its URL into url), with names and IDs out of a few that
// repeat.
std::vector<ModelChannel> RandomLines(std::mt19937& random, const std::function<std::wstring(int k)>& listeners,
                                      std::wstring& url) {
  static const std::vector<std::wstring> urls = {L"http://a.example/", L"http://b.example/", L"http://c.example/"};
  static const std::vector<std::wstring> names = {L"配信", L"配信 ", L"ch", L"CH", L"予定地"};
  std::vector<ModelChannel> lines;
  const int count = static_cast<int>(random() % 12);
  url = urls[random() % urls.size()];
  for (int k = 0; k < count; ++k) {
    ModelChannel line;
    line.name = names[random() % names.size()];
    line.id = Id(static_cast<int>(random() % 5));
    line.listeners = listeners(k);
    line.url = url;
    lines.push_back(line);
  }
  return lines;
}

TEST(MergeIndexReference, RepeatedNamesAndIdsOverThreeYellowPages) {
  MemoryChannelSettings settings;
  CChannelList list;
  std::vector<ModelChannel> model;
  std::mt19937 random(7144);
  for (int round = 0; round < 300; ++round) {
    std::wstring url;
    const std::vector<ModelChannel> lines =
        RandomLines(random, [&](int k) { return std::to_wstring(round * 100 + k); }, url);
    Merge(list, url, lines, settings);
    ReferenceMerge(model, lines);
    ExpectSame(list, model, round);
    if (round % 50 == 49) {
      // A copy that merges next shares the index until it writes.
      CChannelList copy;
      copy.CopyFrom(list);
      Merge(copy, url, lines, settings);
      ExpectSame(list, model, round);
      ExpectSame(copy, model, round);
    }
  }
}

// The same with the list sorted after every merge, as the program sorts it after each refresh:
// the index the sort keeps goes by where each channel now stands, and a line still goes to the
// first of the channels with its name and ID.
TEST(MergeIndexReference, RepeatedNamesAndIdsSortedBetweenMerges) {
  MemoryChannelSettings settings;
  CChannelList list;
  std::vector<ModelChannel> model;
  std::mt19937 random(7145);
  const std::vector<std::function<void()>> sorts = {
      [&] { list.SortByField(CChannelList::kTextListeners, true); },
      [&] { list.SortByField(CChannelList::kTextName, false); },
      [&] { list.SortByField(-1, true); },
      [&] { list.SortByFilter(true); },
      [&] { list.SortByYellowPageUrl(random() % 2 == 0); },
      [&] { list.SortByField(CChannelList::kTextId, true); },
      [&] { list.SortByField(CChannelList::kTextUptime, false); },
      [&] { list.SortByField(CChannelList::kTextRelays, true); },
      [&] { list.SortByYellowPageName(false); },
      [&] { list.SortByGenreDetail(false); },
      [&] { list.SortByTrack(true); },
  };
  for (int round = 0; round < 300; ++round) {
    // Listeners repeat, so that the sorts meet ties.
    std::wstring url;
    const std::vector<ModelChannel> lines = RandomLines(random, [&](int) { return std::to_wstring(random() % 4); }, url);
    Merge(list, url, lines, settings);
    ReferenceMerge(model, lines);
    ExpectSame(list, model, round);
    sorts[random() % sorts.size()]();
    // The model in the list's new order: the sort moved the channels, the merge is what is checked.
    const std::vector<ModelChannel> sorted = ModelOf(list);
    ASSERT_EQ(sorted.size(), model.size());
    model = sorted;
    if (round % 5 == 4 && !model.empty()) {
      // A channel held twice (added by hand): only the first of the two takes a line.
      const int twice = static_cast<int>(random() % model.size());
      CChannelList::CItem copy;
      list.GetItem(twice, &copy);
      list.AddItem(copy);
      model.push_back(model[static_cast<std::size_t>(twice)]);
    }
  }
}

TEST(MergeIndexReference, LargeBodiesGrowTheIndex) {
  MemoryChannelSettings settings;
  CChannelList list;
  std::vector<ModelChannel> model;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<ModelChannel> lines;
    for (int n = 0; n < 3000; ++n) {
      // Every fifth line repeats an earlier one of the same body.
      const int key = n % 5 == 4 ? n - 3 : n + pass * 1000;
      lines.push_back({L"配信" + std::to_wstring(key), Id(key), std::to_wstring(pass * 10000 + n), L"http://a.example/"});
    }
    Merge(list, L"http://a.example/", lines, settings);
    ReferenceMerge(model, lines);
    ExpectSame(list, model, pass);
  }
}

// A kept index skips visiting the items, so marks set in place between merges must still go.
TEST(MergeIndexReference, MissingMarksSetBetweenMergesAreCleared) {
  MemoryChannelSettings settings;
  CChannelList list;
  const std::vector<ModelChannel> a = {{L"a", Id(1), L"1", L""}};
  const std::vector<ModelChannel> b = {{L"b", Id(2), L"2", L""}};
  Merge(list, L"http://a.example/", a, settings);
  Merge(list, L"http://b.example/", b, settings);  // the index is kept from here on
  list.SetMissing(0, true);
  Merge(list, L"http://b.example/", b, settings);
  EXPECT_FALSE(list.GetMissing(0)) << "a channel of another YP";
  list.SetMissingAll(true);
  Merge(list, L"http://b.example/", b, settings);
  EXPECT_FALSE(list.GetMissing(0));
  EXPECT_FALSE(list.GetMissing(1));
  EXPECT_EQ(list.GetCount(), 2);
}

// Lists can hold one name and ID twice (added items): a line always goes to the first of them,
// also where the line before it matched the place just ahead of the second.
TEST(MergeIndexReference, ALineGoesToTheFirstOfTwoEqualChannels) {
  MemoryChannelSettings settings;
  const std::wstring url = L"http://a.example/";
  auto item = [&](const ModelChannel& c) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = c.name;
    texts[CChannelList::kTextId] = c.id;
    texts[CChannelList::kTextListeners] = c.listeners;
    return CChannelList::CItem(L"YP", url.c_str(), false, 0, 0xFFFFFF, texts);
  };
  for (bool indexFirst : {false, true}) {
    CChannelList list;
    std::vector<ModelChannel> model = {{L"k", Id(1), L"1", url}, {L"m", Id(2), L"2", url}, {L"k", Id(1), L"3", url}};
    for (const auto& c : model) list.AddItem(item(c));
    if (indexFirst) Merge(list, url, {model[0], model[1], model[2]}, settings);  // builds the index, keeps it
    ReferenceMerge(model, {model[0], model[1], model[2]});
    const std::vector<ModelChannel> lines = {{L"m", Id(2), L"20", url}, {L"k", Id(1), L"10", url}};
    Merge(list, url, lines, settings);
    ReferenceMerge(model, lines);
    ExpectSame(list, model, indexFirst);
  }
}

// The index kept from the last merge knows where each channel stood: every write that moves,
// adds or removes channels between two merges is seen, and the next merge goes by the list.
TEST(MergeIndexReference, ChannelsMovedAddedOrRemovedBetweenMerges) {
  MemoryChannelSettings settings;
  CChannelList list;
  CChannelList other;
  other.AddItem(CChannelList::CItem(L"YP", L"http://c.example/", false, 0, 0xFFFFFF,
                                    {L"他の配信", Id(99), L"", L"", L"", L"", L"7"}));
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"reversed", [&] { list.Reverse(); }},
      {"sorted by listeners", [&] { list.SortByField(CChannelList::kTextListeners, true); }},
      {"sorted by name", [&] { list.SortByField(CChannelList::kTextName, false); }},
      {"sorted by YP", [&] { list.SortByYellowPageUrl(true); }},
      {"sorted by filter", [&] { list.SortByFilter(false); }},
      {"sorted by genre", [&] { list.SortByGenreDetail(true); }},
      {"sorted by track", [&] { list.SortByTrack(true); }},
      {"sorted by YP name", [&] { list.SortByYellowPageName(true); }},
      {"moved up", [&] { list.MoveUp(3); }},
      {"moved down", [&] { list.MoveDown(0); }},
      {"one added twice", [&] {
         CChannelList::CItem first;
         list.GetItem(0, &first);
         list.AddItem(first);
       }},
      {"one added from a list", [&] { list.AddFrom(other, 0); }},
      {"missing removed", [&] {
         list.SetMissing(2, true);
         list.RemoveMissing();
       }},
      {"cleared", [&] { list.Clear(); }},
  };
  for (std::size_t c = 0; c <= changes.size(); ++c) {
    SCOPED_TRACE(c == 0 ? "the first merges" : changes[c - 1].first);
    std::vector<ModelChannel> model = ModelOf(list);
    for (const wchar_t* url : {L"http://a.example/", L"http://b.example/"}) {
      std::vector<ModelChannel> lines;
      for (int n = 0; n < 30; ++n) {
        const int key = url[7] == L'a' ? n : n + 20;  // ten channels listed by both
        lines.push_back({L"配信" + std::to_wstring(key), Id(key), std::to_wstring(c * 100 + n), url});
      }
      Merge(list, url, lines, settings);
      ReferenceMerge(model, lines);
      ExpectSame(list, model, static_cast<int>(c));
    }
    if (c < changes.size()) changes[c].second();
  }
}

// A merge ages the channels of its YP that its body leaves out, and only those, however the
// body lists the rest: a channel twice, a channel another YP listed since, one coming back.
TEST(MergeIndexReference, OnlyTheChannelsTheBodyLeavesOutAge) {
  MemoryChannelSettings settings;
  const std::wstring a = L"http://a.example/", b = L"http://b.example/";
  auto line = [&](const wchar_t* name, int id, const std::wstring& url) { return ModelChannel{name, Id(id), L"1", url}; };
  auto missing = [](const CChannelList& list) {
    std::wstring counts;
    for (int i = 0; i < list.GetCount(); ++i) counts += std::to_wstring(list.GetMissingCount(i));
    return counts;
  };
  for (bool keptIndex : {false, true}) {
    CChannelList list;
    Merge(list, a, {line(L"x", 1, a), line(L"y", 2, a), line(L"z", 3, a)}, settings);
    if (!keptIndex) list.SetTexts(0, [&] {  // a write in place: the next merge makes the index anew
      CChannelList::Texts t;
      list.GetTexts(0, &t);
      return t;
    }());
    Merge(list, a, {line(L"x", 1, a), line(L"x", 1, a), line(L"y", 2, a)}, settings);  // x twice, z left out
    EXPECT_EQ(missing(list), L"001") << keptIndex;
    Merge(list, b, {line(L"y", 2, b)}, settings);  // y is b's now
    EXPECT_EQ(missing(list), L"001") << keptIndex;
    Merge(list, a, {line(L"x", 1, a), line(L"z", 3, a)}, settings);  // y is not a's to age
    EXPECT_EQ(missing(list), L"000") << keptIndex;
    Merge(list, a, {line(L"x", 1, a), line(L"y", 2, a), line(L"z", 3, a)}, settings);  // y comes back to a
    Merge(list, b, {}, settings);  // b has nothing left
    EXPECT_EQ(missing(list), L"000") << keptIndex;
    Merge(list, a, {line(L"z", 3, a), line(L"z", 3, a), line(L"z", 3, a)}, settings);
    EXPECT_EQ(missing(list), L"110") << keptIndex;
  }
}

// However long a line, and wherever it stands in a large body, it is merged whole.
TEST(MergeIndexReference, VeryLongLinesAreMergedWhole) {
  MemoryChannelSettings settings;
  CChannelList list;
  std::vector<ModelChannel> model, lines;
  for (int n = 0; n < 40; ++n) {
    const std::size_t length = n % 4 == 0 ? 9000 + 1700 * static_cast<std::size_t>(n) : 3 + 97 * static_cast<std::size_t>(n);
    lines.push_back({std::wstring(length, static_cast<wchar_t>(L'a' + n % 26)), Id(n), std::to_wstring(n), L"http://a.example/"});
  }
  Merge(list, L"http://a.example/", lines, settings);
  ReferenceMerge(model, lines);
  ExpectSame(list, model, 0);
}

// Listings that change as real ones do, merged again and again: at every merge channels of the
// YP end and others start, some move from one YP to another and back, a line comes twice, and
// the kept channels age out and are erased. The list stays what the search from the start and
// the ageing give: order, texts, ages and new marks, also when the first of two channels with
// one name and ID is erased and a line comes for the second. The merges run on one list, on a copy per
// refresh as the refresh thread does (the index goes with the copy and back), on a list whose
// index was taken by a copy, and without the spare items.
struct AgedChannel {
  ModelChannel c;
  int missingCount = 0;
  bool isNew = true;
};

void ReferenceMergeAndAge(std::vector<AgedChannel>& model, const std::wstring& url, const std::vector<ModelChannel>& lines,
                          int keepCount, int threshold) {
  std::vector<bool> listed(model.size(), false);
  for (const auto& line : lines) {
    std::size_t at = 0;
    while (at < model.size() && !(model[at].c.name == line.name && model[at].c.id == line.id)) ++at;
    if (at < model.size()) {
      model[at] = {line, 0, model[at].missingCount > threshold};
      listed[at] = true;
    } else {
      model.push_back({line, 0, true});
      listed.push_back(true);
    }
  }
  std::vector<AgedChannel> kept;
  for (std::size_t at = 0; at < model.size(); ++at) {
    AgedChannel& m = model[at];
    if (listed[at] || m.c.url != url) {
      kept.push_back(m);
      continue;
    }
    if (m.c.id.empty()) continue;
    ++m.missingCount;
    if (m.missingCount < keepCount + threshold) {
      m.isNew = false;
      kept.push_back(m);
    }
  }
  model.swap(kept);
}

void ExpectSameAged(const CChannelList& list, const std::vector<AgedChannel>& model, int round) {
  ASSERT_EQ(list.GetCount(), static_cast<int>(model.size())) << round;
  for (std::size_t i = 0; i < model.size(); ++i) {
    const int at = static_cast<int>(i);
    std::wstring name, id, listeners, url;
    list.GetText(at, CChannelList::kTextName, &name);
    list.GetText(at, CChannelList::kTextId, &id);
    list.GetText(at, CChannelList::kTextListeners, &listeners);
    list.GetYellowPageUrl(at, &url);
    ASSERT_EQ(name, model[i].c.name) << round << " at " << i;
    ASSERT_EQ(id, model[i].c.id) << round << " at " << i;
    ASSERT_EQ(listeners, model[i].c.listeners) << round << " at " << i;
    ASSERT_EQ(url, model[i].c.url) << round << " at " << i;
    ASSERT_EQ(list.GetMissingCount(at), model[i].missingCount) << round << " at " << i;
    ASSERT_EQ(list.GetNew(at), model[i].isNew) << round << " at " << i;
  }
}

TEST(MergeIndexReference, ChannelsThatEndAndStartAtEveryMerge) {
  enum class Run { kOneList, kCopyPerRefresh, kIndexTakenByACopy, kNoSpareItems };
  const std::vector<std::pair<const char*, Run>> runs = {{"one list", Run::kOneList},
                                                        {"a copy per refresh", Run::kCopyPerRefresh},
                                                        {"the index taken by a copy", Run::kIndexTakenByACopy},
                                                        {"no spare items", Run::kNoSpareItems}};
  const std::vector<std::wstring> urls = {L"http://a.example/", L"http://b.example/", L"http://c.example/"};
  constexpr int kKeepCount = 2;
  for (const auto& [what, run] : runs) {
    SCOPED_TRACE(what);
    CChannelList::SetItemReuse(run != Run::kNoSpareItems);
    MemoryChannelSettings settings;
    settings.SetRefreshDropDrop(1);
    CChannelList list;
    std::vector<AgedChannel> model;
    std::mt19937 random(49);
    int round = 0;
    for (int refresh = 0; refresh < 40; ++refresh) {
      CChannelList copy;
      CChannelList& target = run == Run::kCopyPerRefresh ? copy : list;
      if (run == Run::kCopyPerRefresh) copy.CopyFrom(list);
      for (std::size_t yp = 0; yp < urls.size(); ++yp) {
        // YP yp lists its channels first to first + 30: three end and three start each time.
        std::vector<ModelChannel> lines;
        const int first = refresh * 3;
        for (int n = first; n < first + 30; ++n) {
          const int key = static_cast<int>(yp) * 1000 + n;
          lines.push_back({L"配信" + std::to_wstring(key), Id(key), std::to_wstring(refresh * 100 + n), urls[yp]});
        }
        // A channel of the YP before moves here for a while, and comes back.
        // An ended channel of YP a comes back once its first place has passed to a copy.
        if (yp == 0 && refresh == 12) lines.push_back({L"配信20", Id(20), L"back", urls[yp]});
        if (refresh % 7 < 3) {
          const int key = static_cast<int>((yp + urls.size() - 1) % urls.size()) * 1000 + first + 10;
          lines.push_back({L"配信" + std::to_wstring(key), Id(key), L"moved", urls[yp]});
        }
        if (random() % 3 == 0) lines.push_back(lines[random() % lines.size()]);  // a line twice
        if (random() % 5 == 0) lines.push_back({L"告知", L"", L"0", urls[yp]});  // no ID: erased at its first miss
        std::shuffle(lines.begin() + 25, lines.end(), random);  // the newest in any order
        Merge(target, urls[yp], lines, settings, kKeepCount);
        ReferenceMergeAndAge(model, urls[yp], lines, kKeepCount, settings.RefreshDropDrop());
        ExpectSameAged(target, model, round++);
      }
      if (run == Run::kCopyPerRefresh) list.CopyFrom(copy);
      if (refresh == 5) {
        // The same name and ID a second time, from a YP that never merges: it outlives the
        // first, which ends and is erased.
        const ModelChannel twin{L"配信20", Id(20), L"twin", L"http://d.example/"};
        CChannelList::Texts texts;
        texts[CChannelList::kTextName] = twin.name;
        texts[CChannelList::kTextId] = twin.id;
        texts[CChannelList::kTextListeners] = twin.listeners;
        list.AddItem(CChannelList::CItem(L"YP", twin.url.c_str(), false, 0, 0xFFFFFF, texts));
        model.push_back({twin, 0, true});
      }
      if (run == Run::kIndexTakenByACopy && refresh % 4 == 3) {
        CChannelList taker;
        taker.CopyFrom(list);  // takes the index: the list's next merge makes its own
      }
      ExpectSameAged(list, model, round);
    }
  }
  CChannelList::SetItemReuse(true);
}

}  // namespace merge_index_reference_test
