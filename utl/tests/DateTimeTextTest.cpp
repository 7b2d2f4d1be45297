/*
 * Checks text made from dates, weekdays, durations and rounded numbers, and the way back from a
 * file name to a date. At builds the expected instants, so the formatting and parsing cases share
 * one notation. Each case compares the whole result, so a changed separator or a missing leading
 * zero fails.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "utl/DateTimeText.h"

namespace date_time_text_test {

utl::DateTime At(int y, int mo, int d, int h, int mi, int s) {
  return utl::DateTime(boost::gregorian::date(y, mo, d), boost::posix_time::time_duration(h, mi, s));
}

TEST(FormatDateTime, DateAndClockForms) {
  struct Case {
    utl::DateTime time;
    // Style 0 is the short date with a two-digit year, 1 adds the English weekday, 2 is the
    // Japanese form without zero padding. An unknown style such as 7 gives the same text as 0.
    int date;
    // Style 0 is the 24-hour clock, 1 writes AM or PM, 2 the Japanese words. The unknown 9 comes
    // out as 24-hour.
    int clock;
    const wchar_t* expected;
  } cases[] = {
      {At(2019, 2, 3, 12, 5, 0), 0, 1, L"19/02/03 AM 12:05:00"},
      {At(2019, 2, 3, 0, 5, 0), 0, 1, L"19/02/03 AM 00:05:00"},
      {At(2019, 2, 3, 13, 0, 0), 0, 1, L"19/02/03 PM 01:00:00"},
      {At(2019, 2, 3, 23, 59, 58), 0, 2, L"19/02/03 午後 11:59:58"},
      {At(2019, 2, 3, 9, 1, 2), 2, 2, L"2019年2月3日(日) 午前 09:01:02"},
      {At(2019, 2, 3, 21, 1, 2), 1, 0, L"2019/02/03 (Sun) 21:01:02"},
      {At(2005, 12, 31, 7, 0, 0), 7, 9, L"05/12/31 07:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(utl::FormatDateTime(c.time, c.date, c.clock), c.expected);
  EXPECT_EQ(utl::FormatDateTime(utl::DateTime(boost::posix_time::not_a_date_time), 0, 0), L"");
}

TEST(WeekdayName, BothLanguagesAndOutOfRange) {
  EXPECT_EQ(utl::WeekdayNameJa(0), L"日");
  EXPECT_EQ(utl::WeekdayNameJa(6), L"土");
  EXPECT_EQ(utl::WeekdayNameEn(3), L"Wed");
  EXPECT_EQ(utl::WeekdayNameJa(7), L"");
  EXPECT_EQ(utl::WeekdayNameEn(-1), L"");
}

TEST(FormatDuration, LongAndShortForms) {
  // Durations count ten million units to the second, so one unit is 100 ns.
  constexpr std::int64_t second = 10'000'000;
  EXPECT_EQ(utl::FormatDuration((25 * 3600 + 61) * second, false), L"25:01:01");
  EXPECT_EQ(utl::FormatDuration(61 * second, true), L"01:01");
  EXPECT_EQ(utl::FormatDuration(61 * second, false), L"00:01:01");
  // One unit short of 3601 seconds: the fraction is cut, not rounded. The short form still shows
  // hours once there is a full one.
  EXPECT_EQ(utl::FormatDuration(3600 * second + second - 1, true), L"01:00:00");
  EXPECT_EQ(utl::FormatDuration(0, true), L"00:00");
}

TEST(RoundHalfAwayFromZero, Halves) {
  EXPECT_EQ(utl::RoundHalfAwayFromZero(2.5), 3);
  // Adding 0.5 and taking the floor would give -2 here.
  EXPECT_EQ(utl::RoundHalfAwayFromZero(-2.5), -3);
  EXPECT_EQ(utl::RoundHalfAwayFromZero(2.49), 2);
  EXPECT_EQ(utl::RoundHalfAwayFromZero(0.0), 0);
}

TEST(ParseDateTime, FileNamePatterns) {
  // \D* lets "Sun", a blank or an underscore stand between date and time.
  const std::wstring pattern = L"(\\d{4})(\\d{2})(\\d{2})\\D*(\\d{2})(\\d{2})(\\d{2})";
  utl::DateTime out;
  ASSERT_TRUE(utl::ParseDateTime(out, L"rec_20190203Sun235960.flv", pattern, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(out, At(2019, 2, 4, 0, 0, 0));  // 60 seconds carry into the next day
  ASSERT_TRUE(utl::ParseDateTime(out, L"x 20190203 010203", pattern, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(out, At(2019, 2, 3, 1, 2, 3));

  struct Bad {
    const wchar_t* text;
    const wchar_t* pattern;
    int year;
  } bad[] = {
      {L"20190230_000000", pattern.c_str(), 1},  // 30 February
      {L"13990101_000000", pattern.c_str(), 1},  // before the calendar
      {L"20191301_000000", pattern.c_str(), 1},
      {L"no digits", pattern.c_str(), 1},
      {L"20190203_000000", L"(\\d{4}", 1},       // does not compile
      {L"20190203_000000", pattern.c_str(), 9},  // no such group
  };
  for (const auto& b : bad) {
    // A valid time is put in first, so the check below proves that a failed parse resets the
    // output.
    out = At(2000, 1, 1, 0, 0, 0);
    EXPECT_FALSE(utl::ParseDateTime(out, b.text, b.pattern, b.year, 2, 3, 4, 5, 6)) << b.text;
    EXPECT_TRUE(out.is_not_a_date_time()) << b.text;
  }
}

}  // namespace
