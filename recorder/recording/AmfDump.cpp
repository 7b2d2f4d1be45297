/*
 * Decodes an AMF0 body into indented text, entirely within the constructor; afterwards Text() just
 * hands out the result. A single cursor, position_, runs through the body: DumpValue reads a
 * marker and branches on it, and containers call it again for what they hold. A value that lacks
 * its bytes generally sends the cursor to the end, which stops the enclosing loops. depth_ sets
 * both the indentation and the limit on recursion.
 */
#include "recorder/recording/AmfDump.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace qvl::recording {

namespace {

constexpr std::size_t kLineLimit = 2048;

// Seconds from 0001-01-01 to 9999-12-31 keep the calendar form at 24 characters.
constexpr double kFirstSecond = -62135596800.0;
constexpr double kLastSecond = 253402300799.0;

}  // namespace

CAmfDump::CAmfDump(const amf0::Bytes& body) : body_(body) {
  Line("datasize : %u", static_cast<unsigned>(body_.size()));
  Line("<Name>");
  // There is no separator between the two values: the second DumpValue call starts wherever this
  // one leaves the cursor.
  DumpValue();
  Line("<Value>");
  DumpValue();
}

void CAmfDump::Line(const char* format, ...) {
  char buffer[kLineLimit];
  std::va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the text needed, which can exceed the buffer, so an over-long
  // line is dropped whole. With no tabs, 2046 characters still fit and 2047 do not.
  if (length < 0 || static_cast<std::size_t>(length) + static_cast<std::size_t>(depth_) + 1 >= kLineLimit) return;
  text_.append(static_cast<std::size_t>(depth_), '\t');
  text_.append(buffer, static_cast<std::size_t>(length));
  text_.push_back('\n');
}

template <typename T, typename Reader>
bool CAmfDump::Take(T& value, Reader reader) {
  // A reader returns the number of bytes it used, and 0 when it could not read the value.
  std::size_t taken = reader(body_, position_, value);
  // A value cut short ends the dump.
  position_ = taken == 0 ? body_.size() : position_ + taken;
  return taken != 0;
}

void CAmfDump::DumpString(std::size_t lengthBytes) {
  std::size_t length = 0;
  if (lengthBytes == 2) {
    std::uint16_t value = 0;
    if (!Take(value, amf0::ReadU16)) return;
    length = value;
  } else {
    std::uint32_t value = 0;
    if (!Take(value, amf0::ReadU32)) return;
    length = value;
  }
  // Comparing with the bytes left, rather than adding length to position_, cannot overflow on a
  // huge length.
  if (body_.size() - position_ < length) {
    position_ = body_.size();
    return;
  }
  std::string text(reinterpret_cast<const char*>(body_.data() + position_), length);
  // The text stops at the first NUL, but the cursor moves by the full length: five bytes "ab",
  // NUL, "cd" print as ab.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  position_ += length;
  Line("String : \"%s\"", text.c_str());
}

// Reads pairs of a name, which has no marker of its own, and a marked value. An empty name
// followed by kObjectEnd closes the list. endText is printed even when the body runs out first.
void CAmfDump::DumpProperties(const char* endText) {
  while (position_ < body_.size()) {
    if (body_.size() - position_ < 3) break;
    if (body_[position_] == 0 && body_[position_ + 1] == 0 && body_[position_ + 2] == amf0::kObjectEnd) {
      position_ += 3;
      break;
    }
    DumpString(2);
    DumpValue();
    Line("---------------------");
  }
  Line("%s", endText);
}

void CAmfDump::DumpDate() {
  double milliseconds = 0;
  if (!Take(milliseconds, amf0::ReadDouble)) return;
  Line("DateTime : %9.3lf", milliseconds);
  const double seconds = std::trunc(milliseconds / 1000.0);
  // This test must precede the cast, since converting NaN or an out-of-range double to an integer
  // is undefined.
  if (!std::isfinite(seconds) || seconds < kFirstSecond || seconds > kLastSecond) {
    Line("DateTime : invalid");
  } else {
    const auto whole = static_cast<std::int64_t>(seconds);
    Line("DateTime : %llu", static_cast<unsigned long long>(whole));
    std::time_t time = static_cast<std::time_t>(whole);
    std::tm calendar{};
    char date[64] = "";
    // The format ends in a newline and Line adds another, so an empty line follows the date.
    if (gmtime_r(&time, &calendar) != nullptr &&
        std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", &calendar) != 0) {
      Line("DateTime : %s", date);
    }
  }
  std::uint16_t offset = 0;
  // Read without Take, so a missing offset does not move the cursor. The value is signed: 0xFFC4
  // prints as -60.
  if (amf0::ReadU16(body_, position_, offset) != 0) {
    position_ += 2;
    Line("LocalDateTimeOffset : %d", static_cast<int>(static_cast<std::int16_t>(offset)));
  }
}

void CAmfDump::DumpValue() {
  std::uint8_t marker = 0;
  if (amf0::ReadByte(body_, position_, marker) == 0) return;
  ++position_;
  // Bounds the recursion: a value nested this deep ends the whole dump instead of using up the
  // stack.
  if (depth_ >= amf0::kMaxDepth) {
    position_ = body_.size();
    return;
  }
  // The cases raise depth_ and never lower it; restoring it after the switch covers each break.
  const int outer = depth_;
  switch (marker) {
    case amf0::kNumber: {
      double value = 0;
      if (!Take(value, amf0::ReadDouble)) break;
      Line("Number : %9.3lf", value);
      break;
    }
    case amf0::kBoolean: {
      std::uint8_t value = 0;
      if (amf0::ReadByte(body_, position_, value) == 0) break;
      ++position_;
      Line("Boolean : %s", value != 0 ? "true" : "false");
      break;
    }
    case amf0::kString:
      DumpString(2);
      break;
    case amf0::kObject:
      Line("<scriptDataObject>");
      ++depth_;
      DumpProperties("<scriptDataObjectEnd>");
      break;
    case amf0::kReference: {
      Line("<scriptDataReference>");
      std::uint16_t value = 0;
      if (!Take(value, amf0::ReadU16)) break;
      ++depth_;
      Line("reference : %u", static_cast<unsigned>(value));
      break;
    }
    case amf0::kEcmaArray: {
      Line("<scriptDataECMAArray>");
      ++depth_;
      std::uint32_t count = 0;
      if (!Take(count, amf0::ReadU32)) break;
      // The count is only printed. The end marker, not the count, ends the properties.
      Line("count : %u", count);
      DumpProperties("<scriptDataECMAArrayEnd>");
      break;
    }
    case amf0::kObjectEnd:
      Line("<scriptDataEndMarker>");
      break;
    case amf0::kStrictArray: {
      Line("<scriptDataStrictArray>");
      ++depth_;
      std::uint32_t count = 0;
      if (!Take(count, amf0::ReadU32)) break;
      Line("count : %u", count);
      // Each call uses at least the marker byte, so a false count of four billion ends with the
      // body.
      for (std::uint32_t i = 0; i < count && position_ < body_.size(); ++i) DumpValue();
      break;
    }
    case amf0::kDate:
      DumpDate();
      break;
    case amf0::kLongString:
      Line("<scriptDataLongString>");
      ++depth_;
      DumpString(4);
      break;
    default:
      break;
  }
  depth_ = outer;
}

}  // namespace qvl::recording
