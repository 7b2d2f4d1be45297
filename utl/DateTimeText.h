#pragma once

#include <cstdint>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace utl {

// Date-times have second resolution; not_a_date_time stands for none.
using DateTime = boost::posix_time::ptime;

// Searches the pattern in the text and builds the date-time from the numbered groups. False,
// with out not a date-time, when nothing matches, a group is missing or not a number, or the
// date does not exist. Hours, minutes and seconds past their range carry over.
bool ParseDateTime(DateTime& out, const std::wstring& text, const std::wstring& pattern, int year, int month,
                   int day, int hour, int minute, int second);

// Date text followed by clock text. Date forms: 1 "2019/02/03 (Sun) ", 2 "2019年2月3日(日) ",
// otherwise "19/02/03 ". Clock forms: 1 "AM 12:05:00" / "PM 01:00:00", 2 "午前" / "午後",
// otherwise 24 hours. Empty for a value that is not a date-time.
std::wstring FormatDateTime(const DateTime& time, int dateForm, int clockForm);

// 0 Sunday .. 6 Saturday; empty text otherwise.
std::wstring WeekdayNameJa(int dayOfWeek);
std::wstring WeekdayNameEn(int dayOfWeek);

// A 100 ns count as "hh:mm:ss" (hours not limited to 24); the short form drops a zero hour.
std::wstring FormatDuration(std::int64_t duration, bool shortForm);

int RoundHalfAwayFromZero(double x);

}  // namespace utl
