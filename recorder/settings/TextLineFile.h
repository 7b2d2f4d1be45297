#pragma once

// A file handled as a list of text lines (the search history, the older import).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CTextLineFile {
 public:
  // Replaces `lines` by the file's non-empty lines; leaves it as it was when the file cannot be read.
  // ANSI mode reads CP932 text and cuts lines longer than 2047 characters into pieces.
  bool ReadLines(const std::filesystem::path& path, std::vector<std::wstring>& lines, bool utf8);
  // Joins the lines with single line feeds (none after the last) as UTF-8, replacing the file
  // atomically. False when it cannot be written; the old file is then intact.
  bool WriteLines(const std::filesystem::path& path, const std::vector<std::wstring>& lines);
  void Close() {}

  // ANSI text as the older recorder wrote it: CP932 with CR LF line ends, read as text mode does.
  static std::wstring DecodeAnsiText(std::string_view bytes);
};
