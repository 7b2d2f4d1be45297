/*
 * Recognises a stream's type by comparing its first bytes with check strings. Each string is split
 * into fields, taken four at a time, and every group of four must match the buffer. The first
 * matching table entry gives the subtype, which streamPinTypes offers ahead of the plain stream
 * type.
 */
#include "player/engine/CheckBytes.h"

#include <charconv>
#include <optional>
#include <string>

namespace dsp {

namespace {

using qvl::media::FourCC;

// Empty fields are kept, since an empty mask has a meaning; the views point into check and must
// not outlive its text. Spaces after a comma are skipped because from_chars in Decimal accepts
// none in front of a number.
std::vector<std::string_view> SplitFields(std::string_view check) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = check.find(',', start);
    fields.push_back(check.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
    while (start < check.size() && check[start] == ' ') ++start;
  }
}

// Reads a leading number with an optional minus sign; characters after the digits are ignored.
std::optional<long long> Decimal(std::string_view text) {
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Pairs of hexadecimal digits, at most limit bytes; nullopt when a pair is broken.
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view text, long long limit) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size() && static_cast<long long>(bytes.size()) < limit; i += 2) {
    int high = HexDigit(text[i]);
    // A character that is no digit at the start of a pair ends the text quietly, while half a pair
    // fails the whole field.
    if (high < 0) break;
    int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    if (low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

bool MatchQuadruple(const std::string_view* field, const std::vector<std::uint8_t>& buffer) {
  auto offset = Decimal(field[0]);
  auto cb = Decimal(field[1]);
  if (!offset || !cb || *cb < 0) return false;
  const long long length = static_cast<long long>(buffer.size());
  // With a buffer of 1024 bytes, offset -4 becomes 1020, and a cb of 4 then just fits.
  if (*offset < 0) *offset += length;
  if (*offset < 0 || *offset + *cb > length) return false;
  auto mask = HexBytes(field[2], *cb);
  auto val = HexBytes(field[3], *cb);
  if (!mask || !val || static_cast<long long>(val->size()) != *cb) return false;
  if (!mask->empty() && static_cast<long long>(mask->size()) != *cb) return false;
  for (long long i = 0; i < *cb; ++i) {
    std::uint8_t byte = buffer[static_cast<std::size_t>(*offset + i)];
    // Only the buffer's byte is masked, not val: byte 46 under mask F0 gives 40 and matches a val
    // of 40, but not one of 46.
    if (!mask->empty()) byte &= (*mask)[static_cast<std::size_t>(i)];
    if (byte != (*val)[static_cast<std::size_t>(i)]) return false;
  }
  return true;
}

}  // namespace

const std::vector<CheckBytesEntry>& checkBytesTable() {
  // AVI and WAVE share their first quadruple and are told apart by the second, at offset 8.
  static const std::vector<CheckBytesEntry> table = {
      {FourCC('F', 'L', 'V', ' '), "0,4,,464C5601"},
      {FourCC('M', 'K', 'V', ' '), "0,4,,1A45DFA3"},
      {FourCC('A', 'S', 'F', ' '), "0,16,,3026B2758E66CF11A6D900AA0062CE6C"},
      {FourCC('A', 'V', 'I', ' '), "0,4,,52494646,8,4,,41564920"},
      {FourCC('W', 'A', 'V', 'E'), "0,4,,52494646,8,4,,57415645"},
      {FourCC('M', 'P', 'G', '1'), "0,4,,000001BA"},
      {FourCC('M', 'P', '3', ' '), "0,3,,494433"},
  };
  return table;
}

bool matchCheckString(std::string_view check, const std::vector<std::uint8_t>& buffer) {
  std::vector<std::string_view> fields = SplitFields(check);
  if (check.empty() || fields.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < fields.size(); i += 4) {
    if (!MatchQuadruple(&fields[i], buffer)) return false;
  }
  return true;
}

std::uint32_t matchStreamSubtype(const std::vector<std::uint8_t>& buffer) {
  for (const CheckBytesEntry& entry : checkBytesTable()) {
    if (matchCheckString(entry.check, buffer)) return entry.subtype;
  }
  return qvl::media::subtype::kNone;
}

std::vector<qvl::media::MediaType> streamPinTypes(const std::vector<std::uint8_t>& buffer) {
  std::vector<qvl::media::MediaType> types;
  std::uint32_t sub = matchStreamSubtype(buffer);
  if (sub != qvl::media::subtype::kNone) {
    qvl::media::MediaType matched = qvl::media::MediaType::Stream();
    matched.sub = sub;
    types.push_back(matched);
  }
  // Added in every case, so the list is never empty and a matched subtype has the plain type to
  // fall back on.
  types.push_back(qvl::media::MediaType::Stream());
  return types;
}

}  // namespace dsp
