/*
 * Checks how fonts, replace rules, class ids, filter lists and skins are stored as attributes and
 * read back. Most tests build a small document in memory, write a form or raw attributes into it,
 * and read it into a target that already holds other values, so that kept, replaced and defaulted
 * fields can be told apart. The skin tests compare whole records by their saved XML text. Font
 * heights depend on the global screen metrics, which AtDpi sets for a scope.
 */
#include <gtest/gtest.h>

#include "common/xml/ClassId.h"
#include "common/xml/FaceName.h"
#include "common/xml/ItemForms.h"
#include "common/xml/LogFontForm.h"
#include "common/xml/ReplaceRuleForm.h"
#include "common/xml/ScreenMetrics.h"
#include "common/xml/SkinConfigForm.h"
#include "common/xml/XmlFile.h"

namespace forms_test {

// Changes the vertical resolution while it lives, then puts the saved metrics back, so a failed
// assertion that leaves the test early does not affect later ones. It must be a named object; a
// temporary would restore at once.
class AtDpi {
public:
  explicit AtDpi(int dpi) : saved_(sl::GetScreenMetrics()) {
    auto m = saved_;
    m.dpiY = dpi;
    sl::SetScreenMetrics(m);
  }
  ~AtDpi() { sl::SetScreenMetrics(saved_); }

private:
  sl::ScreenMetrics saved_;
};

// The negative height is the LOGFONT form for character height. The fields set here differ from
// zero, so one lost on the way shows up in a comparison.
qvl::LOGFONTW SampleFont() {
  qvl::LOGFONTW f;
  f.lfHeight = -12;
  f.lfWeight = 700;
  f.lfItalic = 1;
  f.lfCharSet = 128;
  f.lfPitchAndFamily = 0x32;
  sl::SetFaceName(f, L"ＭＳ Ｐゴシック");
  return f;
}

TEST(LogFontForm, PointFollowsTheScreenResolution) {
  const XmlParser root;
  const XmlParser e = root.PutChild(L"font");
  {
    // The scope ends before the reading starts, so the stored point size is what carries the
    // height over to the other resolutions.
    AtDpi dpi(96);
    sl::WriteLogFont(e, SampleFont());
  }
  int point = 0;
  e.GetAttributeInt(L"point", point);
  // -12 pixels * 72 / 96 = -9 points; the sign survives the conversion.
  EXPECT_EQ(point, -9);
  // The same -9 points give -9 * 96 / 72 = -12 and -9 * 120 / 72 = -15.
  for (auto [dpi, height] : {std::pair{96, -12}, std::pair{120, -15}}) {
    AtDpi at(dpi);
    qvl::LOGFONTW read;
    ASSERT_TRUE(sl::ReadLogFont(e, read));
    EXPECT_EQ(read.lfHeight, height);
    // Just the height may follow the resolution; the other fields must come back as written.
    auto expected = SampleFont();
    expected.lfHeight = height;
    EXPECT_EQ(read, expected);
  }
}

TEST(LogFontForm, AllOrNothing) {
  AtDpi dpi(96);
  const qvl::LOGFONTW before = sl::MakeLogFont(L"MS UI Gothic", 9);
  // Writes a complete font, lets edit spoil it, then reads into a copy of before. Returning the
  // flag with the font lets callers check that a failed read also left the target alone.
  auto fromWritten = [&](auto edit) {
    const XmlParser root;
    const XmlParser e = root.PutChild(L"font");
    sl::WriteLogFont(e, SampleFont());
    edit(e);
    qvl::LOGFONTW font = before;
    const bool ok = sl::ReadLogFont(root.GetChild(L"font"), font);
    return std::pair{ok, font};
  };
  // point alone gives the height; lfHeight is not needed.
  auto [ok1, f1] = fromWritten([](const XmlParser& e) {
    e.PutAttributeInt(L"point", 9);
    e.PutAttribute(L"lfHeight", L"bad");
  });
  EXPECT_TRUE(ok1);
  // 9 * 96 / 72 = 12, positive because the stored point is positive.
  EXPECT_EQ(f1.lfHeight, 12);
  // Any other field missing or out of range leaves the whole font as it was.
  for (const wchar_t* key : {L"lfQuality", L"lfWidth", L"lfPitchAndFamily"}) {
    auto [ok, f] = fromWritten([&](const XmlParser& e) { e.PutAttribute(key, L"x"); });
    EXPECT_FALSE(ok) << key;
    EXPECT_EQ(f, before) << key;
  }
  // 300 is a well-formed integer but does not fit the one-byte lfItalic, so this covers the range
  // check rather than the parsing.
  auto [ok3, f3] = fromWritten([](const XmlParser& e) { e.PutAttributeInt(L"lfItalic", 300); });
  EXPECT_FALSE(ok3);
  EXPECT_EQ(f3, before);
  qvl::LOGFONTW untouched = before;
  EXPECT_FALSE(sl::ReadLogFont(XmlParser().GetChild(L"font"), untouched));
  EXPECT_EQ(untouched, before);
}

TEST(LogFontForm, LongFaceNamesAreCutTo31Units) {
  qvl::LOGFONTW f;
  // A LOGFONT face name has room for 32 units including the terminator, which leaves 31.
  sl::SetFaceName(f, std::wstring(40, L'あ'));
  EXPECT_EQ(sl::GetFaceName(f), std::wstring(31, L'あ'));
  // 30 letters and a surrogate pair make 32 units; a cut at 31 would leave half a pair, so the
  // whole character goes.
  sl::SetFaceName(f, std::wstring(30, L'a') + L"\U0001F600");  // the pair would straddle the cut
  EXPECT_EQ(sl::GetFaceName(f), std::wstring(30, L'a'));
}

TEST(ReplaceRuleForm, ListsAndMissingAttributes) {
  const XmlParser root;
  std::vector<utl::ReplaceElement> rules{{true, L"d", L"a+", L"b"}, {false, L"e", L"c", L""}};
  rules[1].icase = true;
  sl::WriteReplaceRules(root.PutChild(L"list"), rules);
  root.PutChild(L"empty");
  // AddChild creates the missing parent on the way, giving a list of one item with a single
  // attribute.
  root.AddChild(L"partial.item").PutAttribute(L"regex", L"x");

  // Starts with an entry the document lacks, so the read must replace the list, not append to it.
  // The vector is then carried from one read to the next, so the order of the steps matters.
  std::vector<utl::ReplaceElement> read{{true, L"default", L"z", L""}};
  sl::ReadReplaceRules(root.GetChild(L"list"), read);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].enable, rules[i].enable);
    EXPECT_EQ(read[i].desc, rules[i].desc);
    EXPECT_EQ(read[i].regex, rules[i].regex);
    EXPECT_EQ(read[i].format, rules[i].format);
    EXPECT_EQ(read[i].icase, rules[i].icase);
  }
  sl::ReadReplaceRules(root.GetChild(L"absent"), read);
  EXPECT_EQ(read.size(), 2u) << "no element keeps the list";
  sl::ReadReplaceRules(root.GetChild(L"empty"), read);
  EXPECT_TRUE(read.empty()) << "an element without items empties it";
  sl::ReadReplaceRules(root.GetChild(L"partial"), read);
  ASSERT_EQ(read.size(), 1u);
  // Attributes that are missing take defaults: enabled, case-sensitive, empty texts.
  EXPECT_TRUE(read[0].enable);
  EXPECT_FALSE(read[0].icase);
  EXPECT_EQ(read[0].regex, L"x");
  EXPECT_TRUE(read[0].desc.empty() && read[0].format.empty());
}

TEST(ClassId, BracedTextRoundTrip) {
  sl::ClassId id;
  // Lower-case digits are accepted, while ToString writes upper case.
  ASSERT_TRUE(sl::ClassId::FromString(L"{0f40e1e5-4f79-4988-b1a9-cc98794e6b55}", id));
  EXPECT_EQ(id.ToString(), L"{0F40E1E5-4F79-4988-B1A9-CC98794E6B55}");
  EXPECT_EQ(id.data1, 0x0F40E1E5u);
  EXPECT_EQ(id.data4[0], 0xB1);
  // In turn: empty, without braces, a non-hex last digit, and a wrong separator.
  for (const wchar_t* bad : {L"", L"0F40E1E5-4F79-4988-B1A9-CC98794E6B55", L"{0F40E1E5-4F79-4988-B1A9-CC98794E6B5G}",
                             L"{0F40E1E5+4F79-4988-B1A9-CC98794E6B55}"}) {
    EXPECT_FALSE(sl::ClassId::FromString(bad, id)) << bad;
    // A failed parse clears the id, unlike the XmlParser readers, which keep their target. The
    // first pass shows it, as id still holds the good value then.
    EXPECT_TRUE(id.IsNull());
  }
}

TEST(ItemForms, DecoderListKeepsEntriesWithBadIds) {
  const XmlParser root;
  const XmlParser list = root.PutChild(L"detail.video");
  XmlParser item = list.AddChild(L"item");
  item.PutAttribute(L"enable", L"0");
  item.PutAttribute(L"name", L"first");
  item = list.AddChild(L"item");
  item.PutAttribute(L"enable", L"true");
  item.PutAttribute(L"name", L"LAV Video Decoder");
  // The id cannot be parsed, yet the entry must stay in the list with a null id.
  item.PutAttribute(L"id", L"not a guid");
  std::vector<sl::FilterEntry> entries{{true, L"default", {}}};
  sl::ReadFilterList(root.GetChild(L"detail.video"), entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[1].id.IsNull());
  // The first entry is switched off by "0", so the second is chosen in spite of its null id.
  EXPECT_EQ(sl::FirstEnabled(entries).name, L"LAV Video Decoder");
  EXPECT_EQ(sl::FirstEnabled({}), sl::FilterEntry{});
}

TEST(SkinConfigForm, PartialElementChangesOnlyWhatItHolds) {
  const XmlParser root;
  root.PutChild(L"skin").PutAttribute(L"skin", L"mine");
  auto skin = sl::SkinConfig::PopupDefaults();
  sl::LoadSkinConfig(root.GetChild(L"skin"), skin);
  auto expected = sl::SkinConfig::PopupDefaults();
  expected.folder = L"mine";
  // Two documents with the same element name, so their texts can differ just in the skin values.
  const XmlParser a, b;
  sl::SaveSkinConfig(a.PutChild(L"s"), skin);
  sl::SaveSkinConfig(b.PutChild(L"s"), expected);
  EXPECT_EQ(sl::XmlText(a.Document()), sl::XmlText(b.Document()));
}

TEST(SkinConfigForm, RoundTripKeepsASwitchedOffColour) {
  auto skin = sl::SkinConfig::ThreadDefaults();
  // Switched off but with a colour value, which must be saved all the same.
  skin.color.scroll = {false, 0x123456};
  skin.id.color.second = 0xABCDEF;
  skin.font.pixel = 15;
  const XmlParser root;
  sl::SaveSkinConfig(root.PutChild(L"detail.skin.thread"), skin);
  // Starts as true, so a false afterwards proves that the attribute was found and read.
  bool enable = true;
  root.GetChild(L"detail.skin.thread.color.scroll").GetAttributeBool(L"enable", enable);
  EXPECT_FALSE(enable);
  // Starts from the popup defaults rather than the thread ones, so a value the loader skipped
  // would show in the second save wherever the two sets differ.
  auto read = sl::SkinConfig::PopupDefaults();
  sl::LoadSkinConfig(root.GetChild(L"detail.skin.thread"), read);
  const XmlParser again;
  sl::SaveSkinConfig(again.PutChild(L"detail.skin.thread"), read);
  EXPECT_EQ(sl::XmlText(again.Document()), sl::XmlText(root.Document()));
}

}  // namespace
