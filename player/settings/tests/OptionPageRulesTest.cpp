/*
 * Checks the rules behind the option pages without opening any window: colour presets, list
 * sorting, decoder check boxes, slider movement, and the mapping between stored numbers and list
 * positions. The presets return whole configs, while the sorting and decoder helpers change the
 * caller's vector in place, so several tests feed the result of one call into the next. Much of
 * the data sits at the edges: unknown stored values, indexes outside a list, ties, and numbers
 * near the limits of int.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/settings/DecoderChoices.h"
#include "player/settings/DisplayConfig.h"
#include "player/settings/LookPresets.h"
#include "player/settings/OptionChoices.h"
#include "player/settings/ProcAmpRange.h"
#include "player/settings/WindowListSort.h"

namespace sl {
namespace option_page_rules_test {

TEST(LookPresetsTest, SimpleLooksChangeOnlyTheirColours) {
  StatusConfig status = LookPresets::SimpleStatus();
  EXPECT_EQ(status.color, (std::array<qvl::COLORREF, 4>{0, 0, 0, 0}));
  // Putting the default colours back must give exactly the default config, which proves that the
  // preset touched no other field.
  status.color = StatusConfig().color;
  EXPECT_EQ(status, StatusConfig());

  SeekConfig seek = LookPresets::SimpleSeek();
  EXPECT_EQ(seek.color, (std::array<qvl::COLORREF, 10>{0x404040, 0x404040, 0, 0, 0xB4B4B4, 0xB4B4B4, 0x606060,
                                                         0x202020, 0x202020, 0x202020}));
  EXPECT_EQ(seek.knob, 5);

  const HintConfig hint = LookPresets::SimpleHint();
  const ChannelConfig channel = LookPresets::SimpleChannel();
  // Both looks are checked through the common ChannelConfig part, since a hint look is expected to
  // match a channel look there.
  for (const ChannelConfig* look : {static_cast<const ChannelConfig*>(&hint), &channel}) {
    EXPECT_FALSE(look->opaqueEnable);
    EXPECT_EQ(look->opaqueText, 255);
    EXPECT_EQ(look->opaqueBack, 192);
    EXPECT_EQ(look->color, (std::array<qvl::COLORREF, 6>{0x404040, 0x404040, 0x606060, 0x606060, 0x606060, 0x404040}));
    EXPECT_EQ(look->font, ChannelConfig().font);
  }

  const BBSConfig bbs = LookPresets::SimpleBBS();
  EXPECT_EQ(bbs.color, (std::array<qvl::COLORREF, 4>{0, 0, 0x181818, 0x181818}));
  EXPECT_TRUE(bbs.titleBold);
  EXPECT_EQ(bbs.titleText, BBSConfig().titleText);
}

TEST(LookPresetsTest, ResetAndBlackKeepTheNameMode) {
  // Three fields are moved off their defaults, and only formatType may survive a preset. The width
  // of 0 and the box colour must be replaced.
  ResConfig edited;
  edited.formatType = 2;
  edited.formatWidth = 0;
  edited.boxColor.fill(0x123456);

  const ResConfig reset = LookPresets::ResDefaults(edited);
  EXPECT_EQ(reset.formatType, 2);
  ResConfig expected;
  expected.formatType = 2;
  EXPECT_EQ(reset, expected);

  const ResConfig black = LookPresets::ResBlack(edited);
  EXPECT_EQ(black.formatType, 2);
  // The edited width was 0, so 300 shows that the preset sets the width instead of carrying it
  // over.
  EXPECT_EQ(black.formatWidth, 300);
  EXPECT_TRUE(black.backOpaqueEnable);
  EXPECT_EQ(black.backOpaqueText, 255);
  EXPECT_EQ(black.backOpaqueBack, 192);
  // The text, link and sage tables share their white entries and differ only in the accents at
  // positions 1, 2, 7 and 10.
  const ResConfig::Colors11 text{0xFFFFFF, 0x80FF80, 0x80FF80, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                 0xFFFFFF, 0x80FF80, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  const ResConfig::Colors11 link{0xFFFFFF, 0xFFFF80, 0xFFFF80, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                 0xFFFFFF, 0xFFFF80, 0xFFFFFF, 0xFFFFFF, 0xFF8080};
  const ResConfig::Colors11 sage{0xFFFFFF, 0xFF80FF, 0xFF80FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                 0xFFFFFF, 0xFF80FF, 0xFFFFFF, 0xFFFFFF, 0x8080FF};
  EXPECT_EQ(black.text, text);
  EXPECT_EQ(black.link, link);
  EXPECT_EQ(black.sage, sage);
  EXPECT_EQ(black.boxColor, (ResConfig::Colors6{0x202020, 0x202020, 0x202020, 0x202020, 0x202020, 0x202020}));
  EXPECT_EQ(black.boxLatest, (ResConfig::Colors6{0x502020, 0x502020, 0x502020, 0x502020, 0x502020, 0x502020}));
  EXPECT_EQ(black.backColor, (ResConfig::Colors6{0x505050, 0x505050, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0}));
  EXPECT_EQ(black.bold, ResConfig().bold);
}

TEST(WindowListSortTest, AspectsByProductBothWays) {
  std::vector<WindowAspect> list = DisplayConfig::DefaultAspects();
  // The sort key is width times height, not the ratio: 12, 20, 144, 18500 and 23500. That is why
  // 5:4 comes after 4:3 although it is the narrower shape.
  WindowListSort::Aspects(list, false);
  EXPECT_EQ(list, (std::vector<WindowAspect>{{4, 3}, {5, 4}, {16, 9}, {185, 100}, {235, 100}}));
  WindowListSort::Aspects(list, true);
  EXPECT_EQ(list, (std::vector<WindowAspect>{{235, 100}, {185, 100}, {16, 9}, {5, 4}, {4, 3}}));
}

TEST(WindowListSortTest, HugeAspectTermsDoNotWrap) {
  // In 32 bits 65536 * 65536 wraps to 0 and 2147483647 squared wraps to 1, which would put both
  // ahead of 4:3 with its 12. The products need 64 bits.
  std::vector<WindowAspect> list{{2147483647, 2147483647}, {4, 3}, {65536, 65536}};
  WindowListSort::Aspects(list, false);
  EXPECT_EQ(list, (std::vector<WindowAspect>{{4, 3}, {65536, 65536}, {2147483647, 2147483647}}));
}

TEST(WindowListSortTest, CheckColumnIsStable) {
  std::vector<WindowZoom> zooms{{true, 25}, {false, 50}, {true, 75}, {false, 100}};
  // Column 0 is the check box, and ascending order puts checked rows first. Ties keep their order,
  // so 25 stays before 75.
  WindowListSort::Zooms(zooms, 0, false);
  EXPECT_EQ(zooms, (std::vector<WindowZoom>{{true, 25}, {true, 75}, {false, 50}, {false, 100}}));
  // Descending must swap the two groups without reversing the rows inside them: 50 still precedes
  // 100. Reversing an ascending result would break this.
  WindowListSort::Zooms(zooms, 0, true);
  EXPECT_EQ(zooms, (std::vector<WindowZoom>{{false, 50}, {false, 100}, {true, 25}, {true, 75}}));
  WindowListSort::Zooms(zooms, 1, true);
  EXPECT_EQ(zooms.front().percent, 100);
  EXPECT_EQ(zooms.back().percent, 25);
}

TEST(WindowListSortTest, SizesByAreaKeepEqualAreasInOrder) {
  // 640x480 and 480x640 both cover 307200, so their original order must hold, while 320x240 with
  // 76800 moves to the front.
  std::vector<WindowSize> sizes{{true, 640, 480}, {false, 320, 240}, {true, 480, 640}, {true, 10000, 10000}};
  WindowListSort::Sizes(sizes, 1, false);
  EXPECT_EQ(sizes, (std::vector<WindowSize>{{false, 320, 240}, {true, 640, 480}, {true, 480, 640}, {true, 10000, 10000}}));
  // This sorts the list left by the area sort, so the checked rows keep their area order and the
  // unchecked one goes last.
  WindowListSort::Sizes(sizes, 0, false);
  EXPECT_EQ(sizes, (std::vector<WindowSize>{{true, 640, 480}, {true, 480, 640}, {true, 10000, 10000}, {false, 320, 240}}));
}

// Makes ids that differ in one field only, enough to tell entries apart when they are matched by
// class id.
ClassId Id(std::uint32_t n) {
  ClassId id;
  id.data1 = n;
  return id;
}

TEST(DecoderChoicesTest, CheckBoxesLeaveAtMostOneChecked) {
  std::vector<FilterEntry> list{{true, L"A", Id(1)}, {true, L"B", Id(2)}, {false, L"C", Id(3)}};
  EXPECT_EQ(DecoderChoices::Preferred(list)->name, L"A");  // two checked from the file: the first counts
  // Clicking an unchecked row checks it and clears the others, including a second check that came
  // from the file. Clicking the same row again leaves nothing checked.
  DecoderChoices::ClickCheck(list, 2);
  EXPECT_EQ((std::vector<bool>{list[0].enable, list[1].enable, list[2].enable}), (std::vector<bool>{false, false, true}));
  DecoderChoices::ClickCheck(list, 2);
  EXPECT_EQ(DecoderChoices::Preferred(list), nullptr);
  // Indexes past the end or below zero are ignored, as may happen when no row is selected.
  DecoderChoices::ClickCheck(list, 7);
  DecoderChoices::ClickCheck(list, -1);
  EXPECT_EQ(DecoderChoices::Preferred(list), nullptr);
}

TEST(DecoderChoicesTest, ChoosingAKnownClassIdChecksItWithoutAdding) {
  std::vector<FilterEntry> list{{false, L"A", Id(1)}, {true, L"B", Id(2)}};
  // Entries are matched by class id, not by name: the existing row 0 is checked and returned, and
  // it keeps its old name "A".
  EXPECT_EQ(DecoderChoices::Choose(list, L"A again", Id(1)), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].enable);
  EXPECT_FALSE(list[1].enable);
  EXPECT_EQ(list[0].name, L"A");

  // An id not in the list is appended, checked as the only choice, and its new index 2 is
  // returned.
  EXPECT_EQ(DecoderChoices::Choose(list, L"C", Id(3)), 2);
  EXPECT_EQ(list.back(), (FilterEntry{true, L"C", Id(3)}));
  EXPECT_EQ(DecoderChoices::Preferred(list)->name, L"C");
}

TEST(ProcAmpRangeTest, ScrollActions) {
  // The first two numbers are the limits and the last is the step.
  const ProcAmpRange range{-10000, 10000, 0, 10};
  using S = ProcAmpRange::Scroll;
  struct Case {
    S action;
    int position;
    int thumb;
    int expected;
  };
  // Thumb positions snap to the step, so 1234 becomes 1230. Line and page moves both shift by one
  // step and are held at the limits: 9995 plus 10 stops at 10000. An unrelated action returns the
  // position as it is, so 55 is not snapped.
  const Case cases[] = {
      {S::ThumbTrack, 0, 1234, 1230},       {S::ThumbPosition, 0, -1234, -1230}, {S::LineRight, 10000, 0, 10000},
      {S::PageRight, 9995, 0, 10000},       {S::LineLeft, -10000, 0, -10000},    {S::PageLeft, 50, 0, 40},
      {S::LineRight, 50, 0, 60},            {S::Other, 55, 0, 55},
  };
  for (const Case& c : cases) EXPECT_EQ(range.Next(c.action, c.position, c.thumb), c.expected) << c.position;

  // A step of 0 must skip the snapping, since rounding to a multiple would divide by zero.
  const ProcAmpRange noStep{0, 100, 50, 0};
  EXPECT_EQ(noStep.Next(S::ThumbTrack, 0, 37), 37);
  // Only 47 remains up to the limit, so adding 1000 in int would overflow. The move must be
  // computed wider or checked against the limit first.
  const ProcAmpRange wide{-2147483647, 2147483647, 0, 1000};
  EXPECT_EQ(wide.Next(S::LineRight, 2147483600, 0), 2147483647);
  EXPECT_EQ(wide.Next(S::LineLeft, -2147483600, 0), -2147483647);
}

TEST(OptionChoicesTest, ListItemsAndFallbacks) {
  struct Case {
    int stored, dateItem, dateBack, timeItem, timeBack;
  };
  // Dates and times fall back differently: an unknown 3 or -1 shows date item 1 but time item 0.
  // Going back from the item stores that fallback, not the unknown number.
  const Case cases[] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 1, 1, 0, 0}, {-1, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(OptionChoices::DateItem(c.stored), c.dateItem);
    EXPECT_EQ(OptionChoices::DateFromItem(OptionChoices::DateItem(c.stored)), c.dateBack);
    EXPECT_EQ(OptionChoices::TimeItem(c.stored), c.timeItem);
    EXPECT_EQ(OptionChoices::TimeFromItem(OptionChoices::TimeItem(c.stored)), c.timeBack);
  }
  EXPECT_EQ(OptionChoices::DateSource(7), 2);
  // Out-of-range format types become 0, while out-of-range punctuation values become 2.
  EXPECT_EQ(OptionChoices::ResFormatType(6), 0);
  EXPECT_EQ(OptionChoices::ResFormatType(-1), 0);
  EXPECT_EQ(OptionChoices::ResFormatType(5), 5);
  EXPECT_EQ(OptionChoices::ResFormatPunct(3), 2);
  EXPECT_EQ(OptionChoices::ResFormatPunct(-2), 2);
  EXPECT_EQ(OptionChoices::ResFormatPunct(0), 0);

  EXPECT_EQ(OptionChoices::NominalRange(5), 0);
  EXPECT_EQ(OptionChoices::NominalRange(-1), 0);
  EXPECT_EQ(OptionChoices::NominalRange(3), 3);
  // An out-of-range 5 is first taken as 0 and so gets item 0, but 2 has no item and gives -1.
  EXPECT_EQ(OptionChoices::NominalItem(5), 0);
  EXPECT_EQ(OptionChoices::NominalItem(2), -1);
  EXPECT_EQ(OptionChoices::NominalItem(1), 1);
}

TEST(OptionChoicesTest, ResizerTable) {
  EXPECT_EQ(OptionChoices::Resizers().size(), 12u);
  // Items are positions in the table and types are the stored numbers, which have gaps: type 19 is
  // item 11, and item 10 is type 18. Table size and numbering must change together.
  EXPECT_EQ(OptionChoices::ResizerItem(19), 11);
  EXPECT_EQ(OptionChoices::ResizerItem(3), 1);
  EXPECT_EQ(OptionChoices::ResizerItem(12), 0);  // unknown type shows "デフォルト"
  EXPECT_EQ(OptionChoices::ResizerType(10), 18);
  // With twelve entries the last valid item is 11, so 12 gives -1 instead of reading past the
  // table.
  EXPECT_EQ(OptionChoices::ResizerType(12), -1);
  EXPECT_EQ(OptionChoices::Resizers()[5].text, L"Bicubic (シャープネス弱)");
}

}  // namespace
}  // namespace sl
