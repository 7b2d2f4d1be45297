#pragma once

// Reader of the older recorder's INI-style settings files, used once for their import.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CIniFile {
 public:
  struct Entry {
    std::wstring key;
    std::wstring value;
  };
  struct Section {
    std::wstring name;
    std::vector<Entry> entries;
  };

  // Files beyond this size are not the recorder's and are treated as unreadable.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  // utf8: the file is UTF-8; otherwise it is ANSI text, which the older recorder wrote in CP932.
  // Nonzero when the file was read; 0 leaves no sections, so every lookup gives its default.
  int Open(const std::filesystem::path& path, bool utf8);

  int GetString(const wchar_t* section, const wchar_t* key, std::wstring& out, const wchar_t* def) const;
  bool GetInt(const wchar_t* section, const wchar_t* key, int& out, int def) const;
  bool GetIntList(const wchar_t* section, const wchar_t* key, std::vector<int>& out, const wchar_t* def) const;
  // Decodes a block in the profile-struct text form (hex pairs plus a checksum byte). The
  // destination is left untouched unless the key exists, the size matches and the checksum holds.
  int GetStruct(const wchar_t* section, const wchar_t* key, void* destination, std::size_t size) const;
  int Lookup(const wchar_t* section, const wchar_t* key, std::wstring& out) const;

  const std::vector<Section>& Sections() const { return sections_; }
  const std::wstring& Content() const { return content_; }

  // Parses one decimal integer the way wcstol does: leading blanks and a sign, stop at the first
  // other character, 0 without digits.
  static int ToInt(const std::wstring& text);

 private:
  int Load(const std::filesystem::path& path, bool utf8);
  void Parse();
  void ParseLine(std::wstring_view line);

  std::filesystem::path path_;
  std::wstring content_;
  std::wstring currentSection_;
  std::vector<Section> sections_;
  // Where each name sits in sections_ and in each section's entries, so that a damaged file
  // with very many lines still parses in linear time.
  std::unordered_map<std::wstring, std::size_t> sectionIndex_;
  std::vector<std::unordered_map<std::wstring, std::size_t>> entryIndex_;
};
