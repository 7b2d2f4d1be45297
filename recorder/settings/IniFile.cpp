/*
 * Reads an INI-style text file into memory and answers typed lookups from it. Open loads and
 * decodes the whole file, and Parse cuts it into lines that ParseLine files under the section last
 * named. Sections and entries sit in vectors in order of first appearance, with indexes beside
 * them that map names to positions, so vectors and indexes must change together. The getters go
 * through Lookup and convert the stored text on each call, so Open has to come first.
 */
#include "recorder/settings/IniFile.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/file/AtomicFile.h"
#include "platform/text/Utf8.h"
#include "recorder/settings/SettingsXml.h"
#include "recorder/settings/TextLineFile.h"

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Knows digits and capital letters only. Any other character counts as 0 with no error, which
// leaves damage for the checksum in GetStruct to catch.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return 0;
}

std::wstring CutAtZero(std::wstring text) {
  const std::size_t zero = text.find(L'\0');
  if (zero != std::wstring::npos) text.resize(zero);
  return text;
}

}  // namespace

int CIniFile::Open(const std::filesystem::path& path, bool utf8) {
  path_ = path;
  if (!Load(path, utf8)) {
    Parse();  // no content: no sections
    return 0;
  }
  Parse();
  return 1;
}

int CIniFile::Load(const std::filesystem::path& path, bool utf8) {
  // Cleared before the read, so a failed load leaves no text of an earlier file.
  content_.clear();
  auto bytes = qvl::file::ReadWholeFile(path, kMaxFileBytes);
  if (!bytes) return 0;
  content_ = utf8 ? qvl::text::FromUtf8Full(*bytes) : CTextLineFile::DecodeAnsiText(*bytes);
  return 1;
}

void CIniFile::Parse() {
  sections_.clear();
  sectionIndex_.clear();
  entryIndex_.clear();
  const std::wstring_view content(content_);
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find(L'\n', start);
    if (end == std::wstring_view::npos) end = content.size();
    if (end > start) ParseLine(content.substr(start, end - start));
    start = end + 1;
  }
}

void CIniFile::ParseLine(std::wstring_view line) {
  if (line.empty()) return;
  if (line[0] == L'[') {
    std::size_t close = line.find(L']', 1);
    // For [abc] the bracket is at 4 and three characters are taken; without a closing bracket the
    // rest of the line is the name. An empty name keeps the section in force.
    std::wstring_view name = line.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1);
    if (!name.empty()) currentSection_ = name;
    return;
  }
  // Lines that start with anything else, such as a semicolon, a digit or a blank, are ignored.
  if (!IsAsciiLetter(line[0])) return;
  std::wstring key, value;
  bool inValue = false;
  for (wchar_t c : line) {
    if (c == L'\r') continue;
    // Only the first equals sign splits the line: a=b=c gives key a and value b=c.
    if (!inValue && c == L'=') {
      if (key.empty()) return;
      inValue = true;
      continue;
    }
    (inValue ? value : key).push_back(c);
  }
  // A line without an equals sign is a value with an empty key. Several of them in one section
  // share that key, so the last one stays.
  if (!inValue) {
    value = std::move(key);
    key.clear();
  }
  if (currentSection_.empty() && key.empty()) return;
  // The older recorder handed texts on as C strings: a zero from a damaged file ends them.
  key = CutAtZero(std::move(key));
  value = CutAtZero(std::move(value));

  // A section is made with its first entry, so a header with nothing under it leaves no section.
  auto [sectionAt, newSection] = sectionIndex_.try_emplace(currentSection_, sections_.size());
  if (newSection) {
    sections_.push_back(Section{currentSection_, {}});
    entryIndex_.emplace_back();
  }
  Section& section = sections_[sectionAt->second];
  // An existing entry is left alone by try_emplace, so a repeated key keeps its first position and
  // takes the later value.
  auto [entryAt, newEntry] = entryIndex_[sectionAt->second].try_emplace(key, section.entries.size());
  if (newEntry)
    section.entries.push_back(Entry{std::move(key), std::move(value)});
  else
    section.entries[entryAt->second].value = std::move(value);
}

// Writes out only on success; the getters rely on the result to apply their defaults.
int CIniFile::Lookup(const wchar_t* section, const wchar_t* key, std::wstring& out) const {
  if (!section || !key) return 0;
  auto sectionAt = sectionIndex_.find(section);
  if (sectionAt == sectionIndex_.end()) return 0;
  const auto& entries = entryIndex_[sectionAt->second];
  auto entryAt = entries.find(key);
  if (entryAt == entries.end()) return 0;
  out = sections_[sectionAt->second].entries[entryAt->second].value;
  return 1;
}

int CIniFile::GetString(const wchar_t* section, const wchar_t* key, std::wstring& out, const wchar_t* def) const {
  if (Lookup(section, key, out)) return 1;
  out = def ? def : L"";
  return 0;
}

// wcstol stops at the first character that doesn't fit: 12abc gives 12 and abc gives 0. The clamps
// matter where long is wider than int.
int CIniFile::ToInt(const std::wstring& text) {
  long value = std::wcstol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool CIniFile::GetInt(const wchar_t* section, const wchar_t* key, int& out, int def) const {
  std::wstring text;
  if (!Lookup(section, key, text)) {
    out = def;
    return false;
  }
  // Text that is present but no number gives 0 and true, not the default.
  out = ToInt(text);
  return true;
}

bool CIniFile::GetIntList(const wchar_t* section, const wchar_t* key, std::vector<int>& out, const wchar_t* def) const {
  std::wstring text;
  const bool present = Lookup(section, key, text) != 0;
  if (!present) text = def ? def : L"";
  out = qvl::settings::ParseIntList(text);
  return present;
}

int CIniFile::GetStruct(const wchar_t* section, const wchar_t* key, void* destination, std::size_t size) const {
  std::wstring text;
  if (!destination || !Lookup(section, key, text)) return 0;
  // The length test also keeps size() - 1 from wrapping on empty text.
  if (text.size() <= 3 || (text.size() - 1) / 2 != size) return 0;
  // The text holds the bytes and one more pair for the checksum.
  if (text.size() < 2 * size + 2) return 0;
  std::vector<unsigned char> bytes(size);
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    sum += bytes[i];
  }
  unsigned checksum = static_cast<unsigned>(HexDigit(text[2 * size]) * 16 + HexDigit(text[2 * size + 1]));
  // For the bytes 01 02 FF the sum is 0x102 and its low byte 02, so the stored text must be
  // 0102FF02.
  if ((sum & 0xFF) != checksum) return 0;
  // Copied only once the checksum holds, so a failure leaves the destination unchanged. The target
  // must be trivially copyable.
  std::memcpy(destination, bytes.data(), size);
  return 1;
}
