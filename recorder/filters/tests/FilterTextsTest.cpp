/*
 * Pins down the wording shown for filters: the text of each list cell, the summary of the
 * selection, the values a new filter starts with, and the patterns built from channel names. The
 * cell tests set a few fields on an item and compare the text for one column kind. The wording
 * depends on several fields at once, so a change to one flag can alter more than one column. The
 * pattern tests cover the way from raw channel names to an escaped regular expression.
 */
#include <gtest/gtest.h>

#include "recorder/filters/FilterTexts.h"

namespace {

using Item = CReserveList::CItem;

// Sets the action flag alone and leaves the enable flag off, so the expected cell texts hold for a
// filter that is not enabled.
Item Favorite() {
  Item f;
  f.favorite = true;
  return f;
}

// The ignore action wins over favourite and download, whose columns then show a dash even though
// their flags are set. An alarm needs its own switch, the notify flag and a .wav file in any
// letter case with a directory in front; the cell then shows the bare file name, so /a/x.wav with
// notify off is still a cross. Times are minutes shown as hours and minutes within a day: 90 is
// 01:30, and 1500, which is 25 hours, shows as 01:00.
TEST(FilterCellText, ActionColumns) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing; a case that captured
    // a local would not compile.
    void (*set)(Item&);
    int kind;
    const wchar_t* text;
  } cases[] = {
      {[](Item&) {}, kFilterColumnCommon, L"ソート"},
      {[](Item& f) { f.sort = false; }, kFilterColumnCommon, L"×"},
      {[](Item& f) { f.player = true; }, kFilterColumnFavorite, L"排他/すべて/再生"},
      {[](Item& f) { f.exclusive = false; }, kFilterColumnFavorite, L"混在/すべて"},
      {[](Item& f) { f.noTab = f.noAll = true; }, kFilterColumnFavorite, L"非表示"},
      {[](Item& f) { f.noTab = f.noAll = f.player = true; }, kFilterColumnFavorite, L"非表示/再生"},
      {[](Item& f) { f.noTab = true; }, kFilterColumnFavorite, L"すべて"},
      {[](Item& f) { f.ignore = true; }, kFilterColumnFavorite, L"-"},
      {[](Item&) {}, kFilterColumnDownload, L"-"},
      {[](Item& f) { f.download = true; }, kFilterColumnDownload, L"開始/監視"},
      {[](Item& f) { f.download = true, f.observe = false; }, kFilterColumnDownload, L"開始"},
      {[](Item& f) { f.download = true, f.execute = false; }, kFilterColumnDownload, L"監視"},
      {[](Item& f) { f.download = true, f.execute = f.observe = false; }, kFilterColumnDownload, L"追加"},
      {[](Item& f) { f.download = f.ignore = true; }, kFilterColumnDownload, L"-"},
      {[](Item&) {}, kFilterColumnIgnore, L"-"},
      {[](Item& f) { f.ignore = true; }, kFilterColumnIgnore, L"表示"},
      {[](Item& f) { f.ignore = f.hide = true; }, kFilterColumnIgnore, L"非表示"},
      {[](Item&) {}, kFilterColumnNotify, L"○"},
      {[](Item& f) { f.notify = false; }, kFilterColumnNotify, L"×"},
      {[](Item& f) { f.ignore = true; }, kFilterColumnNotify, L"-"},
      {[](Item& f) { f.enableAlarm = true, f.alarm = L"C:\\snd\\ding.WAV"; }, kFilterColumnAlarm, L"ding"},
      {[](Item& f) { f.enableAlarm = true, f.alarm = L"/home/u/音/ding.wav"; }, kFilterColumnAlarm, L"ding"},
      {[](Item& f) { f.enableAlarm = true, f.alarm = L"ding.wav"; }, kFilterColumnAlarm, L"×"},
      {[](Item& f) { f.enableAlarm = true, f.alarm = L"/a/ding.mp3"; }, kFilterColumnAlarm, L"×"},
      {[](Item& f) { f.enableAlarm = true; }, kFilterColumnAlarm, L"×"},
      {[](Item& f) { f.alarm = L"/a/ding.wav"; }, kFilterColumnAlarm, L"×"},
      {[](Item& f) { f.enableAlarm = true, f.notify = false, f.alarm = L"/a/x.wav"; }, kFilterColumnAlarm, L"×"},
      {[](Item& f) { f.bitrateEnableMax = true, f.bitrateMax = 300; }, kFilterColumnBitrate, L"x≦300"},
      {[](Item& f) { f.listenerEnableMin = true, f.listenerMin = -3; }, kFilterColumnListener, L"-3≦x"},
      {[](Item& f) { f.relayEnableMin = f.relayEnableMax = true, f.relayMax = 9; }, kFilterColumnRelay, L"0≦x≦9"},
      {[](Item&) {}, kFilterColumnRelay, L"×"},
      {[](Item& f) { f.timeEnableMin = f.timeEnableMax = true, f.timeMin = 90, f.timeMax = 1500; },
       kFilterColumnDeliverTime, L"01:30≦x≦01:00"},
      {[](Item& f) { f.timeEnableMax = true, f.timeMax = 5; }, kFilterColumnDeliverTime, L"x≦00:05"},
      {[](Item&) {}, kFilterColumnDeliverTime, L"×"},
      {[](Item& f) { f.requireNew = true; }, kFilterColumnNew, L"新着"},
      {[](Item& f) { f.requireNotNew = true; }, kFilterColumnNew, L"非新着"},
      {[](Item&) {}, kFilterColumnNew, L"×"},
      {[](Item&) {}, kFilterColumnPlay, L"×"},
      {[](Item& f) { f.requireNotPlay = f.requireRelay = true; }, kFilterColumnPlay, L"非再生/リレーあり"},
      {[](Item& f) { f.requireNotListener = true; }, kFilterColumnPlay, L"リスナーなし"},
      {[](Item& f) { f.requirePlay = f.requireListener = f.requireNotRelay = true; }, kFilterColumnPlay,
       L"再生/リスナーあり/リレーなし"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh item, so flags set by one cannot leak into the next.
    Item f = Favorite();
    c.set(f);
    // The cast prints the address, since a narrow stream cannot write wide text. The kind in front
    // is what helps to find the failing case.
    EXPECT_EQ(FilterCellText(f, c.kind), c.text) << c.kind << " " << static_cast<const void*>(c.text);
  }
}

TEST(FilterCellText, WithoutActionEveryActionColumnIsADash) {
  Item f;
  f.name = L"n";
  f.search = L"s";
  EXPECT_EQ(FilterCellText(f, kFilterColumnCheck), L"");
  EXPECT_EQ(FilterCellText(f, kFilterColumnName), L"n");
  EXPECT_EQ(FilterCellText(f, kFilterColumnSearch), L"s");
  // Relies on the action columns having consecutive values from the common column up to the count.
  // Sort and notify are on by default, yet their columns show a dash because no action is chosen.
  for (int kind = kFilterColumnCommon; kind < kFilterColumnKindCount; ++kind)
    EXPECT_EQ(FilterCellText(f, kind), L"-") << kind;
  // Each kind inside the loop's range gives a dash, so the expected result here also requires 17
  // to lie outside that range.
  EXPECT_EQ(FilterCellText(f, 17), L"");
}

TEST(FilterCellText, SubSearchesShowTheirSwitch) {
  Item f;
  f.andSearch = L"a";
  f.notSearch = L"n";
  EXPECT_EQ(FilterCellText(f, kFilterColumnAndSearch), L"<無効>");
  EXPECT_EQ(FilterCellText(f, kFilterColumnNotSearch), L"<無効>");
  // Bit 0 is the switch of a sub-search. The default flags are 2, so the first line yields 3 and
  // the second sets the switch alone; both show the stored text, so the other bits do not matter
  // to the cell.
  f.andFlags |= 1;
  f.notFlags = 1;
  EXPECT_EQ(FilterCellText(f, kFilterColumnAndSearch), L"a");
  EXPECT_EQ(FilterCellText(f, kFilterColumnNotSearch), L"n");
}

TEST(FilterSelectionText, DescribesTheSelection) {
  Item f;
  EXPECT_EQ(FilterSelectionText(0, f), L"");
  // With several filters selected only the count is used, and the item passed along has no effect.
  EXPECT_EQ(FilterSelectionText(3, f), L"3 フィルタを選択");
  EXPECT_EQ(FilterSelectionText(1, f), L"無効なフィルタ");
  // An action is what makes the summary appear: the enable flag is still off here, and the same
  // item was reported as disabled one line earlier.
  f.download = true;
  EXPECT_EQ(FilterSelectionText(1, f), L"[検索対象] ﾁｬﾝﾈﾙ名 [オプション] 大小文字を区別しない/全半角を区別しない");
  f.channelName = false;
  f.icase = f.width = false;
  EXPECT_EQ(FilterSelectionText(1, f), L"[検索対象] なし [オプション] なし");
  f.genre = f.ypUrl = f.tip = true;
  f.width = true;
  EXPECT_EQ(FilterSelectionText(1, f), L"[検索対象] ｼﾞｬﾝﾙ/YPURL/TIP [オプション] 全半角を区別しない");
}

TEST(NewFilterDefaults, AnEnabledFavouriteOnTheChannelName) {
  Item f = NewFilterDefaults(L"名", L"a\\.b");
  Item expected;
  expected.enable = expected.favorite = true;
  expected.name = L"名";
  expected.search = L"a\\.b";
  // The value 2 is bit 1 alone: the channel name is chosen as a target while bit 0, the switch,
  // stays off.
  expected.andFlags = expected.notFlags = 2;
  EXPECT_EQ(f, expected);
  // The expected item takes its other fields from the defaults, so the comparison could still pass
  // if a default changed. These checks name the values outright.
  EXPECT_TRUE(f.channelName && f.icase && f.width && f.exclusive && f.sort && f.execute && f.observe && f.notify);
  EXPECT_FALSE(f.genre || f.noTab || f.noAll || f.hide || f.enableAlarm || f.timeEnableMin || f.requireNew);
}

// Names without text are dropped first. A single remaining name is also offered as the filter's
// name, unescaped; with two or none the name stays empty. In the pattern each name is escaped and
// a bar joins them, so the bar inside x|y must become literal or it would split the name into two
// alternatives.
TEST(ChannelNamePatterns, EscapedAndJoined) {
  auto one = FilterFromChannelNames({L"", L"(ラジオ) a.b"});
  EXPECT_EQ(one.name, L"(ラジオ) a.b");
  EXPECT_EQ(one.pattern, L"\\(ラジオ\\) a\\.b");
  auto two = FilterFromChannelNames({L"x|y", L"", L"z+"});
  EXPECT_EQ(two.name, L"");
  EXPECT_EQ(two.pattern, L"x\\|y|z\\+");
  auto none = FilterFromChannelNames({L""});
  EXPECT_EQ(none.name, L"");
  EXPECT_EQ(none.pattern, L"");

  // The old pattern is taken over as it is, because it may already be a regular expression; only
  // the added names are escaped.
  EXPECT_EQ(AppendChannelNamesToPattern(L"old", {L"a$", L"b"}), L"old|a\\$|b");
  EXPECT_EQ(AppendChannelNamesToPattern(L"", {L"a$"}), L"a\\$");
  // Nothing to add never leaves an empty alternative that would match every channel.
  EXPECT_EQ(AppendChannelNamesToPattern(L"old", {L""}), L"old");
}

}  // namespace
