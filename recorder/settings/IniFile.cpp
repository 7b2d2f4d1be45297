#include "recorder/settings/IniFile.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/file/AtomicFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"
#include "recorder/settings/TextLineFile.h"

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return 0;
}

}  // namespace

int CIniFile::Open(const std::filesystem::path& path, bool utf8) {
  path_ = path;
  if (!Load(path, utf8)) {
    sections_.clear();
    return 0;
  }
  Parse();
  return 1;
}

int CIniFile::Load(const std::filesystem::path& path, bool utf8) {
  content_.clear();
  auto bytes = qvl::file::ReadWholeFile(path);
  if (!bytes) return 0;
  if (utf8) {
    content_ = qvl::text::FromUtf8Full(*bytes);
  } else {
    content_ = CTextLineFile::DecodeAnsiText(*bytes);
  }
  return 1;
}

void CIniFile::Parse() {
  sections_.clear();
  std::size_t start = 0;
  while (start < content_.size()) {
    std::size_t end = content_.find(L'\n', start);
    if (end == std::wstring::npos) end = content_.size();
    if (end > start) ParseLine(content_.substr(start, end - start));
    start = end + 1;
  }
}

void CIniFile::ParseLine(const std::wstring& line) {
  if (line.empty()) return;
  if (line[0] == L'[') {
    std::size_t close = line.find(L']', 1);
    std::wstring name = line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    if (!name.empty()) currentSection_ = name;
    return;
  }
  if (!IsAsciiLetter(line[0])) return;
  std::wstring key, value;
  bool inValue = false;
  bool sawEquals = false;
  for (wchar_t c : line) {
    if (c == L'\r') continue;
    if (!inValue && c == L'=') {
      if (key.empty()) return;
      inValue = true;
      sawEquals = true;
      continue;
    }
    (inValue ? value : key).push_back(c);
  }
  if (!sawEquals) {
    value = key;
    key.clear();
  }
  if (currentSection_.empty() && key.empty()) return;
  Section* section = nullptr;
  for (auto& s : sections_) {
    if (s.name == currentSection_) {
      section = &s;
      break;
    }
  }
  if (!section) {
    sections_.push_back(Section{currentSection_, {}});
    section = &sections_.back();
  }
  for (auto& entry : section->entries) {
    if (entry.key == key) {
      entry.value = value;
      return;
    }
  }
  section->entries.push_back(Entry{key, value});
}

int CIniFile::Lookup(const wchar_t* section, const wchar_t* key, std::wstring& out) const {
  if (!section || !key) return 0;
  for (const auto& s : sections_) {
    if (s.name != section) continue;
    for (const auto& entry : s.entries) {
      if (entry.key == key) {
        out = entry.value;
        return 1;
      }
    }
    return 0;
  }
  return 0;
}

int CIniFile::GetString(const wchar_t* section, const wchar_t* key, std::wstring& out, const wchar_t* def) const {
  if (Lookup(section, key, out)) return 1;
  out = def ? def : L"";
  return 0;
}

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
  out = ToInt(text);
  return true;
}

bool CIniFile::GetIntList(const wchar_t* section, const wchar_t* key, std::vector<int>& out,
                          const wchar_t* def) const {
  out.clear();
  std::wstring text;
  bool present = Lookup(section, key, text) != 0;
  if (!present) text = def ? def : L"";
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(L',', start);
    out.push_back(ToInt(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return present;
}

int CIniFile::GetStruct(const wchar_t* section, const wchar_t* key, void* destination, std::size_t size) const {
  std::wstring text;
  if (!destination || !Lookup(section, key, text)) return 0;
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
  if ((sum & 0xFF) != checksum) return 0;
  std::memcpy(destination, bytes.data(), size);
  return 1;
}
