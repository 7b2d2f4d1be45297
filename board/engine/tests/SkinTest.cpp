/*
 * Checks what a skin puts in place of each template key, from the default settings up to the
 * shipped templates. A skin is built from a config and the board's default name; header keys need
 * only the skin, while res keys also read one post. Most tests ask for a single key through a
 * small helper, and the last one compares the time keys with a regular expression on random dates.
 * Expected markup is spelled out in full, so changes in escaping, colour or tag order show up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "board/engine/BBSSkin.h"
#include "board/engine/DefaultName.h"
#include "board/engine/SkinConfig.h"
#include "utl/TextUtility.h"
#include "utl/ThreadSkin.h"
#include "platform/text/Utf8.h"

namespace skin_test {

using qvl::RGB;

// The ID and its counters keep their defaults, so a test that needs them has to set them itself.
bbs::ResInfo Res(std::wstring name, std::wstring mail, std::wstring date = L"2024/09/10(火) 07:22:22.16") {
  bbs::ResInfo r;
  r.number = L"12";
  r.name = std::move(name);
  r.mail = std::move(mail);
  r.date = qvl::text::ToUtf16(date);
  r.message = u"本文 <br> <a class=\"anchor:1\" href=\"\">&gt;&gt;1</a>";
  return r;
}

// GetResValue overwrites the key with its value, so the key is taken by value. "(none)" keeps an
// unknown key apart from a known key whose value is empty.
std::wstring Value(const bbs::BBSSkin& skin, std::wstring key, const bbs::ResInfo& res) {
  if (!skin.GetResValue(key, res)) return L"(none)";
  return key;
}

TEST(SkinConfig, Defaults) {
  const auto t = sl::SkinConfig::ThreadDefaults();
  const auto p = sl::SkinConfig::PopupDefaults();
  EXPECT_EQ(t.folder, L"chat");
  EXPECT_EQ(t.font.name, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(t.font.point, 9);
  EXPECT_EQ(t.font.pixel, 12);
  EXPECT_TRUE(t.color.back.enable);
  EXPECT_EQ(t.color.back.color, RGB(240, 240, 240));
  EXPECT_EQ(t.name.format, 1);
  EXPECT_FALSE(t.id.enable);
  EXPECT_FALSE(t.color.scroll.enable);
  EXPECT_EQ(t.color.scroll.color, RGB(240, 240, 240));
  EXPECT_EQ(p.folder, L"default");
  EXPECT_EQ(p.color.back.color, RGB(255, 255, 224));
  EXPECT_EQ(p.name.format, 0);
  EXPECT_TRUE(p.id.enable);
  EXPECT_EQ(p.number.color.third, t.number.color.third);
}

TEST(SkinRendering, SkinLevelKeys) {
  auto c = sl::SkinConfig::ThreadDefaults();
  c.color.back = {false, RGB(1, 2, 3)};
  // Red is in the low byte: 0x00E0E0FF has FF there and comes out as "#ffe0e0".
  c.color.text = {true, 0x00E0E0FF};
  const bbs::BBSSkin skin(c, L"名無し");
  // A colour that is switched off reads as "transparent", whatever its value. Keys match in any
  // letter case.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"BackColor", L"transparent"}, {L"textcolor", L"#ffe0e0"}, {L"FONTPOINT", L"9"},
      {L"FontName", L"ＭＳ Ｐゴシック"}, {L"NameSageColor", L"#800080"}, {L"LinkColor", L"#0000ff"},
  };
  // Each pair is copied, not bound by reference, because GetValue writes its result over the key.
  for (auto [key, value] : cases) {
    ASSERT_TRUE(skin.GetValue(key));
    EXPECT_EQ(key, value);
  }
  std::wstring unknown = L"Nothing";
  EXPECT_FALSE(skin.GetValue(unknown));
  // GetValue refuses a key that needs a post, just as it refuses an unknown one.
  std::wstring resKey = L"Name";
  EXPECT_FALSE(skin.GetValue(resKey));
  EXPECT_EQ(bbs::BBSSkin::ColorText(0x00FF0000), L"#0000ff");
  // Anything the header cannot fill in stays as typed: the unknown key, the res key and the opener
  // without an end.
  EXPECT_EQ(skin.ExpandHeader(L"a<&backcolor/>b<&Unknown/>c<&Name/><&broken"), L"atransparentb<&Unknown/>c<&Name/><&broken");
}

TEST(SkinRendering, MailDecidesColoursAndFlags) {
  auto c = sl::SkinConfig::PopupDefaults();
  c.name.bold = false;
  const bbs::BBSSkin skin(c, L"名無し");
  const std::wstring green = L"#008000", blue = L"#0000ff", purple = L"#800080";
  struct Case {
    std::wstring mail, color, exist, sage, age;
  };
  // Only the exact lowercase "sage" counts as sage. "Sage" is a mail like others, so it gets the
  // blue colour and the age flag, and with no mail at all both flags are false.
  for (const auto& k : std::vector<Case>{{L"sage", purple, L"true", L"true", L"false"},
                                         {L"Sage", blue, L"true", L"false", L"true"},
                                         {L"", green, L"false", L"false", L"false"}}) {
    const auto r = Res(L"太郎", k.mail);
    EXPECT_EQ(Value(skin, L"Name", r), L"<font color=\"" + k.color + L"\">太郎</font>") << k.mail;
    EXPECT_EQ(Value(skin, L"DateTime", r), L"<font color=\"" + k.color + L"\">" + qvl::text::FromUtf16(r.date) + L"</font>") << k.mail;
    EXPECT_EQ(Value(skin, L"MailExist", r), k.exist);
    EXPECT_EQ(Value(skin, L"MailSage", r), k.sage);
    EXPECT_EQ(Value(skin, L"MailAge", r), k.age);
  }
  EXPECT_EQ(Value(skin, L"Mail", Res(L"x", L"")), L"");
}

TEST(SkinRendering, TimesNumbersAndMessage) {
  const bbs::BBSSkin skin(sl::SkinConfig::PopupDefaults(), L"");
  const auto r = Res(L"n", L"");
  EXPECT_EQ(Value(skin, L"TimeText", r), L"07:22");
  EXPECT_EQ(Value(skin, L"TimeSecondText", r), L"07:22:22");
  // A date without a time is returned whole, so a deletion mark stays visible.
  EXPECT_EQ(Value(skin, L"TimeText", Res(L"n", L"", L"削除")), L"削除");
  // The seconds are optional: "10:05" has none and is returned as it is, with nothing filled in.
  EXPECT_EQ(Value(skin, L"TimeSecondText", Res(L"n", L"", L"2024/01/01 10:05")), L"10:05");
  EXPECT_EQ(Value(skin, L"Number", r), L"<a class=\"ref:12\" href=\"\">12</a>");
  EXPECT_EQ(Value(skin, L"NumberAnchor", r), L"<a class=\"anchor:12\" href=\"\">12</a>");
  EXPECT_EQ(Value(skin, L"numbertext", r), L"12");
  EXPECT_EQ(Value(skin, L"Message", r), qvl::text::FromUtf16(r.message));
  EXPECT_EQ(Value(skin, L"Unknown", r), L"(none)");
}

TEST(SkinRendering, DefaultNameAndNumberNames) {
  auto c = sl::SkinConfig::ThreadDefaults();  // format 1, bold
  // The default name is trimmed when the skin is built, so blanks around it in the board's
  // settings do not matter.
  const bbs::BBSSkin skin(c, L" 名無し ");
  EXPECT_EQ(skin.DefaultName(), L"名無し");
  // With format 1 a default name counts as no name, also with blanks around it or tags about it.
  for (const std::wstring name : {L"名無し", L"  名無し ", L"<i>名無し</i>", L"<b>名無し</b>"}) {
    EXPECT_EQ(Value(skin, L"NameExist", Res(name, L"")), L"false") << name;
    EXPECT_EQ(Value(skin, L"NameText", Res(name, L"")), L"") << name;
  }
  // Only the default name is cut out. Its closing and opening tags stay, so together with the
  // outer bold tags the markup is still balanced around the trip.
  EXPECT_EQ(Value(skin, L"Name", Res(L"名無し</b>◆trip<b>", L"")),
            L"<font color=\"#008000\"><b></b>◆trip<b></b></font>");
  EXPECT_EQ(Value(skin, L"NameText", Res(L"名無し</b>◆trip<b>", L"")), L"◆trip");
  // A name that is a number links to that res, coloured with the name colour.
  EXPECT_EQ(Value(skin, L"Name", Res(L" 12 ", L"sage")),
            L"<font color=\"#800080\"><b><a class=\"anchor:12\" href=\"\" style=\"color:#800080;\"> 12 </a></b></font>");
  // The line break belongs to the name: a hidden name gives an empty string and leaves no blank
  // line.
  EXPECT_EQ(Value(skin, L"NameBR", Res(L"x", L"")), L"<font color=\"#008000\"><b>x</b></font><br>");
  EXPECT_EQ(Value(skin, L"NameBR", Res(L"名無し", L"")), L"");
  // A default name full of regex characters is a literal.
  const bbs::BBSSkin odd(c, L"(a+)+$");
  EXPECT_EQ(Value(odd, L"NameExist", Res(L"(a+)+$", L"")), L"false");
  // Read as a pattern, "(a+)+$" would match "aaa" and hide it; read as plain text it does not.
  EXPECT_EQ(Value(odd, L"NameExist", Res(L"aaa", L"")), L"true");
}

// Default names are plain text whatever they hold: quotes and brackets are no assertions, and a
// bracket of the name itself is not taken for a tag.
TEST(SkinRendering, DefaultNamesWithPunctuationAreHidden) {
  struct Case {
    std::wstring defaultName, name;
    bool hidden;
  };
  // The false rows guard against loose matching. As patterns, "a.b*" would match "axbb" and "\w+"
  // would match "abc"; the last three differ from the default name by a missing or an added part.
  const std::vector<Case> cases = {
      {L"名無しさん'", L"名無しさん'", true},
      {L"`名無し`", L" `名無し` ", true},
      {L"<名無し>", L"<名無し>", true},
      {L"<名無し>", L"<i><名無し></i>", true},
      {L"名無し>", L"名無し>", true},
      {L"<<名無し", L"<<名無し", true},
      {L"a.b*", L"a.b*", true},
      {L"a.b*", L"axbb", false},
      {L"\\w+", L"\\w+", true},
      {L"\\w+", L"abc", false},
      {L"名無し'", L"名無し", false},
      {L"名無し'", L"名無し'◆trip", false},
      {L"<名無し>", L"<名無し>x", false},
  };
  auto c = sl::SkinConfig::ThreadDefaults();  // format 1
  for (const Case& k : cases) {
    const bbs::BBSSkin skin(c, k.defaultName);
    EXPECT_EQ(Value(skin, L"NameExist", Res(k.name, L"")), k.hidden ? L"false" : L"true")
        << qvl::text::ToUtf8(k.defaultName) << " / " << qvl::text::ToUtf8(k.name);
    // IsDefaultName expects its second argument trimmed already, while the name may still carry
    // blanks and tags. Its answer has to agree with the skin's.
    EXPECT_EQ(bbs::IsDefaultName(k.name, bbs::TrimDefaultName(k.defaultName)), k.hidden);
  }
}

TEST(SkinRendering, BlankRemoteNameCannotStallTheDefaultNameMatch) {
  const bbs::BBSSkin skin(sl::SkinConfig::ThreadDefaults(), L"名無し");
  // The blank runs are long because a matcher that starts over at every blank does work growing
  // with the square of their length. The limit of five seconds is wide, so a slow machine alone
  // should not fail the test.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Value(skin, L"NameExist", Res(std::wstring(5000, L' ') + L"x", L"")), L"true");
  EXPECT_EQ(Value(skin, L"NameExist", Res(std::wstring(5000, L' ') + L"名無し" + std::wstring(5000, L' '), L"")), L"false");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The same post is changed step by step, so each group of checks relies on the fields set before
// it.
TEST(SkinRendering, IdParts) {
  auto c = sl::SkinConfig::PopupDefaults();  // ID count shown
  const bbs::BBSSkin skin(c, L"");
  auto r = Res(L"n", L"");
  r.id = L"Ab\"<x>";
  // Ordinal 0 means no link and no counter. The ID then appears as plain text, with its quote and
  // bracket unescaped.
  r.idOrdinal = 0;
  EXPECT_EQ(Value(skin, L"ID", r), L"ID:Ab\"<x>");
  EXPECT_EQ(Value(skin, L"IDLink", r), L"ID:");
  EXPECT_EQ(Value(skin, L"IDCounter", r), L"");
  r.id = L"Xy7zQ9w2";
  r.idOrdinal = 1;
  r.idTotal = 1;
  // With a total of 1 the span is written but stays empty, so no "[1/1]" is shown.
  EXPECT_EQ(Value(skin, L"IDCounter", r), L"<span class=\"id:Xy7zQ9w2\"></span>");
  r.idOrdinal = 2;
  r.idTotal = 3;
  r.idSerial = 4;
  const std::wstring link = L"<a class=\"id:Xy7zQ9w2\" href=\"\">ID:</a>";
  // The counter reads ordinal over total, here 2 of 3; the serial 4 appears only under the number
  // keys below.
  EXPECT_EQ(Value(skin, L"ID", r), link + L"Xy7zQ9w2 <span class=\"id:Xy7zQ9w2\">[2/3]</span>");
  // The date brings the ID part along behind one blank.
  EXPECT_EQ(Value(skin, L"Date", r), qvl::text::FromUtf16(r.date) + L" " + link + L"Xy7zQ9w2 <span class=\"id:Xy7zQ9w2\">[2/3]</span>");
  EXPECT_EQ(Value(skin, L"IDNumber", r), L"<a class=\"id:Xy7zQ9w2\" href=\"\">4</a>");
  EXPECT_EQ(Value(skin, L"IDNumberText", r), L"4");
  EXPECT_EQ(Value(skin, L"IDExist", r), L"true");
  // A quote in a remote ID never leaves the class attribute.
  r.id = L"a\"onmouseover=\"x";
  EXPECT_EQ(Value(skin, L"IDLink", r), L"<a class=\"id:a&quot;onmouseover=&quot;x\" href=\"\">ID:</a>");
  // The ordinal is still 2 here, so the empty ID alone must remove the link, the counter and the
  // blank after the date.
  r.id.clear();
  EXPECT_EQ(Value(skin, L"ID", r), L"");
  EXPECT_EQ(Value(skin, L"Date", r), qvl::text::FromUtf16(r.date));
}

TEST(SkinRendering, ShippedDefaultSkinHasOnlyKnownKeys) {
  utl::ThreadSkin texts;
  const auto root = std::filesystem::path(QVL_SOURCE_ROOT) / "board";
  utl::LoadThreadSkin(texts, root, L"default", L"default");
  // Stops if the template was not read, since an empty text would pass the search for leftover
  // keys.
  ASSERT_FALSE(texts.res.empty()) << utl::ToNarrow(texts.header);
  const bbs::BBSSkin skin(sl::SkinConfig::ThreadDefaults(), L"名無し");
  auto r = Res(L"n", L"sage");
  r.id = L"Xy7zQ9w2";
  // A non-zero ordinal makes the linked forms of the ID keys take part in the expansion.
  r.idOrdinal = 1;
  for (const auto& t : {skin.ExpandHeader(texts.header), skin.ExpandRes(texts.res, r), skin.ExpandHeader(texts.popupHeader),
                        skin.ExpandRes(texts.popupRes, r)}) {
    // Expansion leaves unknown keys in place, so a remaining "<&" points to a misspelt key or to a
    // res key used in a header.
    EXPECT_EQ(t.find(L"<&"), std::wstring::npos) << utl::ToNarrow(t);
  }
  EXPECT_NE(texts.resNew.find(L"class=\"new-res\""), std::wstring::npos);
  EXPECT_NE(texts.res.find(L"class=\"res\""), std::wstring::npos);
}

}  // namespace

namespace {

using skin_test::Res;
using skin_test::Value;

// The time keys read the first ([0-9]+:[0-9]+)(:[0-9]+)? of the date as the expression does.
TEST(SkinRendering, TimesAreWhatTheTimeExpressionFinds) {
  // The default name plays no part in the time keys; any would do.
  const bbs::BBSSkin skin(sl::SkinConfig::ThreadDefaults(), L"名無し");
  const boost::wregex re(L"([0-9]+:[0-9]+)(:[0-9]+)?", boost::regex_constants::perl);
  // The fixed seed gives the same dates on every run, so the round number in a failure message is
  // enough to find the date again.
  std::mt19937 random(9);
  // The full-width zero and the kanji must not be taken for digits, and the lone colons and
  // slashes produce broken times.
  const std::vector<std::wstring> pieces = {L"1", L"23", L":", L"/", L" ", L"x", L"火", L".", L"０"};
  for (int round = 0; round < 5000; ++round) {
    std::wstring date;
    const int count = static_cast<int>(random() % 10);
    for (int i = 0; i < count; ++i) date += pieces[random() % pieces.size()];
    // Both expected values start as the whole date, which is also the answer when no time is
    // found.
    std::wstring hm = date, hms = date;
    boost::wsmatch m;
    if (boost::regex_search(date, m, re)) {
      hm = m[1].str();
      // An optional group that did not match gives an empty string. "1:23:x" therefore yields
      // "1:23" for both keys, while "23:1:1" yields "23:1" and "23:1:1".
      hms = m[1].str() + m[2].str();
    }
    const auto r = Res(L"n", L"", date);
    ASSERT_EQ(Value(skin, L"TimeText", r), hm) << round;
    ASSERT_EQ(Value(skin, L"TimeSecondText", r), hms) << round;
  }
}

}  // namespace
