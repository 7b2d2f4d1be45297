/*
 * Turns a file into a list of non-empty text lines and back. Reading loads the whole file, decodes
 * it as UTF-8 or Shift_JIS, and splits it at line feeds; writing produces UTF-8 whichever mode was
 * read.
 */
#include "recorder/settings/TextLineFile.h"

#include "platform/file/AtomicFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"

namespace {

constexpr std::size_t kAnsiPiece = 2047;

}  // namespace

std::wstring CTextLineFile::DecodeAnsiText(std::string_view bytes) {
  std::wstring decoded;
  qvl::text::DecodeCodePage(qvl::text::kCodePageShiftJis, bytes, decoded, false);
  std::wstring text;
  text.reserve(decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    // A CR is dropped just before an LF; a lone one stays, and ANSI mode then keeps it inside the
    // line.
    if (decoded[i] == L'\r' && i + 1 < decoded.size() && decoded[i + 1] == L'\n') continue;
    text.push_back(decoded[i]);
  }
  return text;
}

bool CTextLineFile::ReadLines(const std::filesystem::path& path, std::vector<std::wstring>& lines, bool utf8) {
  auto bytes = qvl::file::ReadWholeFile(path);
  if (!bytes) return false;
  lines.clear();
  std::wstring text = utf8 ? qvl::text::FromUtf8Full(*bytes) : DecodeAnsiText(*bytes);
  std::wstring line;
  auto flush = [&] {
    if (utf8 || line.size() <= kAnsiPiece) {
      if (!line.empty()) lines.push_back(line);
    } else {
      // 5000 characters become pieces of 2047, 2047 and 906.
      for (std::size_t i = 0; i < line.size(); i += kAnsiPiece) lines.push_back(line.substr(i, kAnsiPiece));
    }
    line.clear();
  };
  for (wchar_t c : text) {
    if (c == L'\n') {
      flush();
    } else if (c != L'\r' || !utf8) {
      line.push_back(c);
    }
  }
  // The last line may lack a line feed; without this call its text would be lost.
  flush();
  return true;
}

bool CTextLineFile::WriteLines(const std::filesystem::path& path, const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += L'\n';
    text += lines[i];
  }
  return qvl::file::WriteFileAtomically(path, qvl::text::ToUtf8(text));
}
