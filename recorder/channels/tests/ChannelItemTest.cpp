/*
 * Checks what a channel item derives from its text fields: the name, the summary, the numbers, the
 * uptime and the validity of ID and type. Make builds an item from pairs of text index and value,
 * and Summary puts it in a temporary list, since the list is what gives the summary. Most
 * expectations are tables of input and result; the summary and the uptime are also compared with a
 * second, simpler calculation over many inputs.
 */
#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"

namespace {

using Item = CChannelList::CItem;
using Texts = CChannelList::Texts;

// The texts not listed stay empty. The key is used directly as the index into Texts, so it must be
// one of its positions.
Item Make(std::initializer_list<std::pair<int, const wchar_t*>> fields) {
  Texts t;
  for (auto& [k, v] : fields) t[static_cast<std::size_t>(k)] = v;
  return Item(L"YP", L"http://yp.example/", false, 0, 0xFFFFFF, t);
}

// The summary a list gives for the item.
std::wstring Summary(const Item& item) {
  CChannelList list;
  list.AddItem(item);
  std::wstring s;
  list.GetSummary(0, &s);
  return s;
}

// The replacement name is stored in the item but stays out of the summary, which shows the genre
// alone.
TEST(ChannelItem, EmptyNameBecomesUnnamedButDerivedFieldsUseTextsAsPassed) {
  Item item = Make({{CChannelList::kTextGenre, L"ゲーム"}});
  EXPECT_EQ(item.texts[0], L"UNNAMED");
  EXPECT_EQ(Summary(item), L"[ゲーム]");
  EXPECT_EQ(Item().texts[0], L"UNNAMED");
}

// Texts 4 and 5 share one pair of brackets, 17 gets its own quotes, and 10, 11 and 12 are joined
// by " / ". A single space separates these groups, and an empty part takes its separator with it.
TEST(ChannelItem, SummaryJoinsTheSetPartsOnly) {
  struct Case {
    const wchar_t *g, *d, *c, *a, *t, *b, *expected;
  } cases[] = {
      {L"G", L"D", L"C", L"A", L"T", L"B", L"[G - D] 「C」 A / T / B"},
      {L"", L"", L"", L"A", L"", L"B", L"A / B"},
      {L"", L"", L"C", L"", L"", L"", L"「C」"},
      {L"", L"", L"", L"", L"", L"", L""},
      {L"G", L"", L"", L"", L"T", L"", L"[G] T"},
      {L"", L"D", L"C", L"", L"", L"", L"[D] 「C」"},
      {L"", L"", L"C", L"A", L"", L"", L"「C」 A"},
      {L"", L"", L"", L"", L"T", L"B", L"T / B"},
      {L"", L"", L"", L"A", L"T", L"", L"A / T"},
  };
  for (const Case& c : cases) {
    Item item = Make({{4, c.g}, {5, c.d}, {17, c.c}, {10, c.a}, {11, c.t}, {12, c.b}});
    EXPECT_EQ(Summary(item), c.expected);
  }
}

// The summary as it was built by concatenation, kept as the reference of the one-buffer build.
std::wstring ReferenceSummary(const std::wstring& g, const std::wstring& d, const std::wstring& c,
                              const std::wstring& a, const std::wstring& title, const std::wstring& b) {
  std::wstring s;
  if (!g.empty() && !d.empty()) {
    s += L"[" + g + L" - " + d + L"]";
  } else if (!g.empty()) {
    s += L"[" + g + L"]";
  } else if (!d.empty()) {
    s += L"[" + d + L"]";
  }
  bool gd = !g.empty() || !d.empty();
  if (!c.empty()) {
    if (gd) s += L" ";
    s += L"「" + c + L"」";
  }
  // Tells whether anything has been written yet, so that the first part gets no leading space.
  bool before = gd || !c.empty();
  if (!a.empty()) {
    if (before) s += L" ";
    s += a;
    // Each part writes the slash for the part after it, and that part adds the space: with only 10
    // and 12 set, "A /" is followed by " B".
    if (!title.empty() || !b.empty()) s += L" /";
    before = true;
  }
  if (!title.empty()) {
    if (before) s += L" ";
    s += title;
    if (!b.empty()) s += L" /";
    before = true;
  }
  if (!b.empty()) {
    if (before) s += L" ";
    s += b;
  }
  return s;
}

// The six bits of mask choose the parts, which covers all 64 sets; mask 5 takes values 0 and 2.
// Some values contain " - ", " / " or quotes themselves, to show that they are copied as they
// stand.
TEST(ChannelItem, SummaryOfEverySetOfPartsIsTheReferenceOne) {
  const wchar_t* values[] = {L"ゲーム", L"雑談 - <Free>", L"初見さん「歓迎」", L"DJ&Co", L"深夜便 / 2", L"アルバム"};
  for (int mask = 0; mask < 64; ++mask) {
    // Declared inside the loop so that parts not chosen in this round are empty again.
    std::wstring v[6];
    for (int k = 0; k < 6; ++k)
      if (mask & (1 << k)) v[k] = values[k];
    Item item = Make({{4, v[0].c_str()}, {5, v[1].c_str()}, {17, v[2].c_str()}, {10, v[3].c_str()},
                      {11, v[4].c_str()}, {12, v[5].c_str()}});
    EXPECT_EQ(Summary(item), ReferenceSummary(v[0], v[1], v[2], v[3], v[4], v[5])) << mask;
  }
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and a number too large is held at the limit of int. Texts 6, 7 and 8 follow the same rule.
TEST(ChannelItem, NumbersReadLikeWideAtoi) {
  struct Case {
    const wchar_t* text;
    int value;
  } cases[] = {
      {L"428", 428}, {L"-1", -1}, {L"-9", -9}, {L"  12abc", 12}, {L"+7", 7},
      {L"", 0},      {L"abc", 0}, {L"99999999999", INT_MAX},   {L"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    Item item = Make({{6, c.text}, {7, c.text}, {8, c.text}});
    EXPECT_EQ(item.listeners, c.value) << c.text;
    EXPECT_EQ(item.relays, c.value);
    EXPECT_EQ(item.bitrate, c.value);
  }
}

// The result is 60 times the first number plus the second, so "12:34" gives 754. Hours may pass
// 24, any other characters can separate the numbers, a third number is ignored, and fewer than two
// give -1.
TEST(ChannelItem, UptimeTakesTheFirstTwoNumbers) {
  struct Case {
    const wchar_t* text;
    int minutes;
  } cases[] = {
      {L"12:34", 754}, {L"5:07", 307}, {L"25:01", 1501}, {L"1:02:03", 62}, {L"0:34", 34},
      {L"12", -1},     {L"", -1},      {L"x1h 2m", 62},   {L"3:", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Make({{15, c.text}}).uptimeMinutes, c.minutes) << c.text;
}

// The hand-written scan answers like the pattern it stands for, on short random texts.
TEST(ChannelItem, UptimeAgreesWithItsRegularExpression) {
  const boost::wregex pattern(L"([0-9]+)[^0-9]+([0-9]+)");
  // The colon is in twice to make separators, and so texts with two numbers, more frequent.
  const std::wstring alphabet = L"0123456789::h ";
  // The fixed seed gives the same 3000 texts in every run.
  std::mt19937 random(7);
  for (int n = 0; n < 3000; ++n) {
    std::wstring text;
    // At most eight characters leave the first number six digits at most, so stoi and the
    // multiplication by 60 stay within int.
    for (std::size_t len = random() % 9; len > 0; --len) text += alphabet[random() % alphabet.size()];
    boost::wsmatch m;
    int expected = -1;
    if (boost::regex_search(text, m, pattern)) expected = 60 * std::stoi(m.str(1)) + std::stoi(m.str(2));
    EXPECT_EQ(Make({{15, text.c_str()}}).uptimeMinutes, expected) << text;
  }
}

// A valid ID has 32 ASCII letters or digits; they need not be hexadecimal, as the row of "z"
// shows, and 31 or 33 characters are refused.
TEST(ChannelItem, IdValidity) {
  struct Case {
    const wchar_t* id;
    bool valid;
  } cases[] = {
      {L"97968780D09CC97BB98D4A2BF221EDE7", true},
      {L"97968780d09cc97bb98d4a2bf221EDE7", true},
      {L"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", true},
      {L"00000000000000000000000000000000", false},
      {L"9796878D09CC97BB98D4A2BF221EDE7", false},
      {L"97968780D09CC97BB98D4A2BF221EDE7A", false},
      {L"97968780D09CC97BB98D4A2BF221EDE-", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Make({{1, c.id}}).idValid, c.valid) << c.id;
  // Only ASCII letters and digits, wherever in the ID: every character up to U+02FF and ones that
  // differ from a letter or digit in the case bit or in high bits only.
  std::vector<wchar_t> chars;
  // Starts at 1 because Make takes a zero-terminated text, which a zero character would cut short.
  for (wchar_t c = 1; c < 0x300; ++c) chars.push_back(c);
  // The last four are digits or letters with high bits added, such as 0x10030 for "0", so a test
  // that looked at the low 16 bits only would accept them. They need a wchar_t wider than 16 bits.
  for (wchar_t c : {0xFF10, 0xFF21, 0xFF41, 0x10030, 0x10041, 0x10061, 0x100041}) chars.push_back(c);
  for (wchar_t c : chars) {
    const bool alnum = (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    // The first, an inner and the last position of the 32.
    for (std::size_t at : {0, 17, 31}) {
      std::wstring id(L"97968780D09CC97BB98D4A2BF221EDE7");
      id[at] = c;
      // Stops at the first mismatch instead of reporting each of the several hundred characters.
      ASSERT_EQ(Make({{1, id.c_str()}}).idValid, alnum) << static_cast<unsigned>(c) << " at " << at;
    }
  }
}

TEST(ChannelItem, TypeKnownIgnoresLetterCase) {
  struct Case {
    const wchar_t* type;
    bool known;
  } cases[] = {{L"FLV", true}, {L"flv", true}, {L"WmV", true}, {L"WMA", true},
               {L"MP3", false}, {L"FLV ", false}, {L"", false}, {L"OGG", false}};
  // The whole text is compared, so "FLV " with a trailing blank is not known.
  for (const Case& c : cases) EXPECT_EQ(Make({{9, c.type}}).typeKnown, c.known) << c.type;
}

// Only text 0 is given, so the filter, time and statistics fields show the state of a new item
// before anything else has set them.
TEST(ChannelItem, ConstructedDefaults) {
  Item item = Make({{0, L"ch"}});
  EXPECT_EQ(item.ypName, L"YP");
  EXPECT_EQ(item.filterIndex, INT_MAX);
  EXPECT_EQ(item.downloadFilterIndex, INT_MAX);
  EXPECT_EQ(item.filterBg, 0xFFFFFFu);
  EXPECT_TRUE(item.filterSort);
  EXPECT_TRUE(item.isNew);
  EXPECT_EQ(item.startTime, -1);
  EXPECT_EQ(item.endTime, -1);
  EXPECT_EQ(item.stats, DownloadStats{});
  EXPECT_TRUE(item.texts[19].empty());
}

TEST(ChannelItem, CopiesAreDeep) {
  Item a = Make({{0, L"ch"}});
  a.matchedFilters = {1, 2};
  Item b = a;
  // Changes the copy after the fact; the original must keep both its text and its filter list.
  b.texts[0] += L"x";
  b.matchedFilters.push_back(3);
  EXPECT_EQ(a.texts[0], L"ch");
  EXPECT_EQ(a.matchedFilters.size(), 2u);
}

}  // namespace
