/*
 * Reads date-times out of text with a caller's regular expression, and writes date-times, weekdays
 * and durations as text. ParseDateTime takes each field through GroupNumber, and the formatters
 * share Format, a thin layer over Boost.Format. No state is kept between calls.
 */
#include "utl/DateTimeText.h"

#include <cmath>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>

namespace utl {

namespace {

// Takes ASCII digits only, and at most five, so value cannot overflow before the check against
// 65535: "00012" gives 12, while "70000" and an empty group are refused. On failure out keeps its
// old value.
bool GroupNumber(const boost::wsmatch& match, int group, unsigned& out) {
  if (group < 0 || static_cast<std::size_t>(group) >= match.size() || !match[group].matched) return false;
  const std::wstring digits = match[group].str();
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<unsigned>(c - L'0');
  }
  if (value > 0xFFFF) return false;
  out = value;
  return true;
}

// Feeds the arguments through % from left to right. Boost.Format throws when their number does not
// fit the format.
template <class... Args>
std::wstring Format(const wchar_t* format, const Args&... args) {
  boost::wformat f(format);
  (f % ... % args);
  return f.str();
}

}  // namespace

bool ParseDateTime(DateTime& out, const std::wstring& text, const std::wstring& pattern, int year, int month,
                   int day, int hour, int minute, int second) {
  // Set before anything can fail, so the early returns below leave no old value behind.
  out = DateTime(boost::posix_time::not_a_date_time);
  try {
    const boost::wregex expression(pattern);
    boost::wsmatch match;
    if (!boost::regex_search(text, match, expression)) return false;
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!GroupNumber(match, year, y) || !GroupNumber(match, month, mo) || !GroupNumber(match, day, d) ||
        !GroupNumber(match, hour, h) || !GroupNumber(match, minute, mi) || !GroupNumber(match, second, s))
      return false;
    // Years 1400 to 9999 are what a Boost date can hold. The day is checked against 31 only, so
    // 2019/02/30 passes here and makes the date constructor throw into the handler below.
    if (y < 1400 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    const boost::gregorian::date date(static_cast<unsigned short>(y), static_cast<unsigned short>(mo),
                                      static_cast<unsigned short>(d));
    // Adding durations is what carries over: 2019/02/03 with 25:10:00 becomes 2019/02/04 01:10:00.
    out = DateTime(date) + boost::posix_time::hours(h) + boost::posix_time::minutes(mi) +
          boost::posix_time::seconds(s);
    return true;
  } catch (...) {
    // a pattern that does not compile, or a day the month does not have
    out = DateTime(boost::posix_time::not_a_date_time);
    return false;
  }
}

std::wstring WeekdayNameJa(int dayOfWeek) {
  static const wchar_t* const names[] = {L"日", L"月", L"火", L"水", L"木", L"金", L"土"};
  return dayOfWeek >= 0 && dayOfWeek < 7 ? names[dayOfWeek] : L"";
}

std::wstring WeekdayNameEn(int dayOfWeek) {
  static const wchar_t* const names[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  return dayOfWeek >= 0 && dayOfWeek < 7 ? names[dayOfWeek] : L"";
}

std::wstring FormatDateTime(const DateTime& time, int dateForm, int clockForm) {
  if (time.is_special()) return {};
  const auto date = time.date();
  const int year = date.year();
  const int month = date.month();
  const int day = date.day();
  // Boost counts weekdays from 0 for Sunday, the same order as the name tables.
  const int weekday = date.day_of_week();
  std::wstring text;
  switch (dateForm) {
    case 1:
      text = Format(L"%04d/%02d/%02d (%s) ", year, month, day, WeekdayNameEn(weekday));
      break;
    case 2:
      text = Format(L"%d年%d月%d日(%s) ", year, month, day, WeekdayNameJa(weekday));
      break;
    default:
      text = Format(L"%02d/%02d/%02d ", year % 100, month, day);
      break;
  }
  const auto clock = time.time_of_day();
  const int hour = static_cast<int>(clock.hours());
  const int minute = static_cast<int>(clock.minutes());
  const int second = static_cast<int>(clock.seconds());
  // The second mark starts at hour 13, so 12:05 keeps its 12 with the first mark and 13:00 becomes
  // 01:00 with the second. Hour 0 stays 00.
  const bool afternoon = hour > 12;
  const int hour12 = afternoon ? hour - 12 : hour;
  switch (clockForm) {
    case 1:
      text += Format(L"%s %02d:%02d:%02d", afternoon ? L"PM" : L"AM", hour12, minute, second);
      break;
    case 2:
      text += Format(L"%s %02d:%02d:%02d", afternoon ? L"午後" : L"午前", hour12, minute, second);
      break;
    default:
      text += Format(L"%02d:%02d:%02d", hour, minute, second);
      break;
  }
  return text;
}

// Ten million units make a second, and the fraction is cut off, not rounded: 36610000000 gives
// "01:01:01", and 15999999 gives "00:01" in the short form.
std::wstring FormatDuration(std::int64_t duration, bool shortForm) {
  const auto seconds = static_cast<std::int64_t>(static_cast<double>(duration) / 1e7);
  const std::int64_t hours = seconds / 3600;
  const std::int64_t rest = seconds % 3600;
  if (shortForm && hours < 1) return Format(L"%02d:%02d", rest / 60, rest % 60);
  return Format(L"%02d:%02d:%02d", hours, rest / 60, rest % 60);
}

// 2.5 gives 3 and -2.5 gives -3; zero takes the second branch and stays 0. The result must fit an
// int.
int RoundHalfAwayFromZero(double x) {
  return static_cast<int>(x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

}  // namespace utl
