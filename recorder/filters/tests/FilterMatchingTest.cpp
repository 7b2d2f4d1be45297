// The pass with literal patterns searched by the automaton gives exactly what the regex engine
// gives for every pattern (Matching::kRegexOnly, the plain way, is the reference).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "recorder/channels/ChannelList.h"
#include "recorder/channels/MemoryChannelSettings.h"
#include "recorder/channels/TextUtilities.h"
#include "recorder/filters/ReserveList.h"
#include "recorder/filters/tests/FilterTestChannels.h"

namespace filter_matching_test {

using namespace filtertest;
using Item = CReserveList::CItem;
using Matching = CReserveList::Matching;

// Channels from a real index.txt, then names and genres that fold by case and width.
void FillChannels(CChannelList& list, const MemoryChannelSettings& settings) {
  const char* root = std::getenv("QVL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/recorder/channels/tests/data/index.txt",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::wstring body = qvl::text::FromUtf8(bytes.str());
  ASSERT_FALSE(body.empty()) << "fixture not found";
  list.UpdateFromIndexText(L"テストYP", L"http://yp.example/", false, 0, 0xFFFFFF, body.c_str(), 5,
                           &settings);
  const std::vector<std::wstring> names = {
      L"ＰｅｅｒＣａｓｔ配信", L"peercast", L"PEERCAST (test)", L"ｶﾞﾝﾀﾞﾑ実況", L"ガンダム実況",
      L"a.b*c", L"a\\b", L"ＲＰＧまったり", L"rpg", L"Straße ΣΑΣ σας", L"\u212A KELVIN k",
      L"İstanbul ı", L"配信チャンネル7|x", L"[ＦＰＳ] 作業用", L"ｘ12", L""};
  int id = 100;
  for (const std::wstring& name : names) {
    Channel ch{name, id++};
    ch.genre = id % 3 ? L"ゲーム" : L"ｹﾞｰﾑ RPG";
    if (id % 4 == 0) ch.id = 101;  // a second channel with an ID already seen
    if (id % 5 == 0) ch.type = L"RAW";
    list.AddItem(MakeItem(ch));
  }
}

// Every shape of pattern: literals and alternations, escaped and full-width metacharacters,
// empty alternatives, regexes, syntax errors, case and width variants.
const std::vector<std::wstring> kPatterns = {
    L"peercast", L"PeerCast", L"ＰＥＥＲ", L"ガンダム", L"ｶﾞﾝ", L"実況|まったり", L"rpg|ＲＰＧ|ｘ1",
    L"a\\.b", L"a.b", L"\\*c", L"＊ｃ", L"（test）", L"(test)", L"a\\\\b", L"￥", L"\\[ＦＰＳ\\]",
    L"［ＦＰＳ］", L"|rpg", L"rpg|", L"a||b", L"(", L"\\", L"^peer", L"cast$", L"[0-9]{2}",
    L"STRASSE", L"straße", L"σας", L"ΣΑΣ", L"k", L"\u212A", L"i", L"İ", L"ı", L"ゲーム",
    L"ｹﾞｰﾑ", L"ﾁｬﾝﾈﾙ7\\|", L"チャンネル7｜", L"7|x", L" ", L"}", L"]", L"a{", L"\\y", L"お知らせ",
    L"プログラミング", L"FLV", L"127.0.0.1", L"http://", L"&amp;", L"\"こちら\""};

std::vector<Item> Filters() {
  std::vector<Item> out;
  int n = 0;
  for (const std::wstring& pattern : kPatterns) {
    for (int options = 0; options < 4; ++options) {
      Item f = Filter(L"f" + std::to_wstring(n), pattern);
      f.icase = options & 1;
      f.width = options & 2;
      switch (n % 4) {
        case 0: f.favorite = true; break;
        case 1: f.download = true; break;
        case 2: f.ignore = true; f.hide = n % 3 == 0; break;
        default: f.favorite = f.download = true; break;
      }
      f.exclusive = n % 5 != 0;
      f.genre = n % 3 == 0;
      f.id = f.tip = f.detail = f.contactUrl = n % 7 == 0;
      f.channelName = n % 11 != 5;
      if (n % 6 == 1) {
        f.andFlags = 1 | (1 << 1) | (1 << 2);
        f.andSearch = kPatterns[(n * 7) % kPatterns.size()];
      }
      if (n % 9 == 2) {
        f.notFlags = 1 | (1 << 1) | (1 << 5);
        f.notSearch = kPatterns[(n * 5) % kPatterns.size()];
      }
      f.enableAlarm = n % 8 == 3;
      f.alarm = L"alarm" + std::to_wstring(n);
      f.enableText = n % 2 == 0;
      f.text = static_cast<qvl::COLORREF>(n);
      out.push_back(f);
      ++n;
    }
  }
  return out;
}

// What a pass writes on a channel, as text, to compare two passes field by field.
std::wstring Results(const CChannelList& list, int i) {
  CChannelList::CItem it;
  list.GetItem(i, &it);
  std::wstring s = it.texts[CChannelList::kTextName] + L"/" + it.filterName + L"/" + it.alarmPath;
  for (const int v : {it.filterIndex, it.downloadFilterIndex, int(it.favoriteMatched),
                      int(it.ignored), int(it.favoriteNoAll), int(it.ignoreHidden),
                      int(it.notifyOn), int(it.alarmOn), int(it.favoritePlayer),
                      int(it.filterTextEnabled), int(it.filterText), int(it.filterBgEnabled),
                      int(it.filterBg), int(it.filterSort), int(it.downloadExecute),
                      int(it.downloadObserve), int(it.isNew)})
    s += L" " + std::to_wstring(v);
  s += L" m";
  for (const int k : it.matchedFilters) s += L"," + std::to_wstring(k);
  s += L" x";
  for (const int k : it.exclusiveFilters) s += L"," + std::to_wstring(k);
  return s;
}

struct PassRun {
  MemoryChannelSettings settings;
  CReserveList filters;
  CChannelList channels;
  CChannelList downloads;
  explicit PassRun(const std::vector<Item>& fs) {
    filters.SetSettings(&settings);
    for (const Item& f : fs) filters.AddItem(f);
    FillChannels(channels, settings);
  }
};

TEST(FilterMatching, LiteralPassEqualsTheRegexPassOverEveryShape) {
  const std::vector<Item> all = Filters();
  // The whole list at once, and each filter alone so no later filter hides a difference.
  std::vector<std::vector<Item>> lists = {all};
  for (const Item& f : all) lists.push_back({f});
  int matchedSomewhere = 0;
  for (const auto& fs : lists) {
    PassRun fast(fs), reference(fs);
    fast.filters.ApplyFilters(&fast.channels, &fast.downloads, Matching::kLiteral);
    reference.filters.ApplyFilters(&reference.channels, &reference.downloads, Matching::kRegexOnly);
    ASSERT_EQ(fast.channels.GetCount(), reference.channels.GetCount());
    for (int c = 0; c < fast.channels.GetCount(); ++c) {
      ASSERT_EQ(Results(fast.channels, c), Results(reference.channels, c))
          << "filter " << fs.front().name << " search " << fs.front().search;
      if (reference.channels.GetFilterIndex(c) != CChannelList::kNoFilter) ++matchedSomewhere;
    }
    ASSERT_EQ(fast.downloads.GetCount(), reference.downloads.GetCount()) << fs.front().search;
    for (int d = 0; d < fast.downloads.GetCount(); ++d)
      EXPECT_EQ(Results(fast.downloads, d), Results(reference.downloads, d));
  }
  EXPECT_GT(matchedSomewhere, 100);
}

// Literal alternatives are recognised only where a substring search means the same.
TEST(FilterMatching, LiteralAlternativesOfAPattern) {
  using List = std::vector<std::wstring>;
  EXPECT_EQ(LiteralAlternatives(L"ab|cd"), List({L"ab", L"cd"}));
  EXPECT_EQ(LiteralAlternatives(L"a\\.b|\\(x\\)|\\\\"), List({L"a.b", L"(x)", L"\\"}));
  EXPECT_EQ(LiteralAlternatives(L"雑談 ゲーム"), List({L"雑談 ゲーム"}));
  for (const wchar_t* regex : {L"a.b", L"a|", L"|a", L"a||b", L"^a", L"a$", L"a*", L"[a]", L"a]",
                               L"(a)", L"a{2}", L"a}", L"\\d", L"\\", L"a+", L"a?", L""})
    EXPECT_FALSE(LiteralAlternatives(regex)) << regex;
}

// The automaton's case folding (the locale's tolower of pattern and text) agrees with the
// regex engine's icase for every character of the BMP and its upper and lower case forms.
TEST(FilterMatching, CaseFoldingAgreesWithTheRegexEngine) {
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
  int compared = 0;
  for (wchar_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const std::wstring pattern(1, c);
    if (!LiteralAlternatives(pattern)) continue;
    const auto re = CompileRegexWithOptions(pattern, true, false);
    ASSERT_TRUE(re);
    for (const wchar_t t : {c, static_cast<wchar_t>(std::towupper(c)),
                            static_cast<wchar_t>(std::towlower(c))}) {
      const bool folded = ctype.tolower(c) == ctype.tolower(t);
      ASSERT_EQ(RegexSearch(*re, std::wstring(1, t)), folded) << int(c) << " " << int(t);
      ++compared;
    }
  }
  EXPECT_GT(compared, 190000);
}

}  // namespace
