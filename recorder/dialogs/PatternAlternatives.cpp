/*
 * Translates between a single regular expression and its list of alternatives, and reports whether
 * an expression compiles. Splitting only counts delimiters and does not parse the syntax, so the
 * pieces are not validated; CheckRegexPattern does that by compiling with Boost.Regex and turning
 * exceptions into messages.
 */
#include "recorder/dialogs/PatternAlternatives.h"

#include <boost/regex.hpp>

#include <exception>
#include <new>

std::vector<std::wstring> SplitPatternAlternatives(const std::wstring& pattern) {
  std::vector<std::wstring> pieces;
  std::wstring piece;
  int parens = 0;
  int brackets = 0;
  int braces = 0;
  bool escaped = false;
  for (const wchar_t c : pattern) {
    // The character after a backslash is copied without being examined, so "a\|b" stays one piece
    // and "\(" opens no group.
    if (escaped) {
      piece += c;
      escaped = false;
      continue;
    }
    switch (c) {
      case L'(': ++parens; break;
      // Counters stop at zero, so a stray closer does not hide later bars: "a)|b" gives "a)" and
      // "b".
      case L')': if (parens > 0) --parens; break;
      case L'[': ++brackets; break;
      case L']': if (brackets > 0) --brackets; break;
      case L'{': ++braces; break;
      case L'}': if (braces > 0) --braces; break;
      case L'\\': escaped = true; break;
      case L'|':
        // Only a bar outside all delimiters splits: "a(b|c)|d" gives "a(b|c)" and "d".
        if (parens == 0 && brackets == 0 && braces == 0) {
          pieces.push_back(std::move(piece));
          // A moved-from string has an unspecified value, so it is cleared before reuse.
          piece.clear();
          continue;
        }
        break;
      default: break;
    }
    piece += c;
  }
  if (!pieces.empty() || !piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

std::wstring JoinPatternLines(const std::wstring& text) {
  std::wstring joined;
  bool lineBreak = false;
  for (const wchar_t c : text) {
    if (c == L'\r' || c == L'\n') {
      lineBreak = true;
      continue;
    }
    // The bar waits until another character follows, so blank lines and leading or trailing breaks
    // add no empty alternative: "a\r\n\r\nb\n" gives "a|b".
    if (lineBreak && !joined.empty()) joined += L'|';
    lineBreak = false;
    joined += c;
  }
  return joined;
}

std::wstring RegexErrorMessage(int code) {
  namespace rc = boost::regex_constants;
  switch (code) {
    case rc::error_collate: return L"[[.name.]]ブロックで指定した照合要素が不正";
    case rc::error_ctype: return L"[[:name:]]ブロックで指定した文字クラス名が不正";
    case rc::error_escape: return L"不正なエスケープか本体のないエスケープ";
    case rc::error_backref: return L"存在しないマーク済み部分式への後方参照";
    case rc::error_brack: return L"不正な文字集合[…]";
    case rc::error_paren: return L"(と)が正しく対応していない";
    case rc::error_brace: return L"{と}が正しく対応していない";
    case rc::error_badbrace: return L"{…}ブロックの内容が不正";
    case rc::error_range: return L"文字範囲が不正(例 [d-a])";
    case rc::error_space: return L"メモリ不足";
    case rc::error_badrepeat: return L"繰り返し不能なものを繰り返そうとした(例 a*+)";
    case rc::error_size:
    case rc::error_empty:
    case rc::error_stack: return L"プログラムのスタック空間不足";
    case rc::error_complexity: return L"式が複雑で処理できなかった";
    default: return L"不明なエラー";
  }
}

bool CheckRegexPattern(const std::wstring& pattern, std::wstring& message, int& position) {
  try {
    // Construction alone does the check, since it throws on a bad pattern. On success message and
    // position keep their former values.
    const boost::wregex compiled(pattern, boost::regex_constants::normal);
    (void)compiled;
    return true;
  } catch (const boost::regex_error& error) {
    message = RegexErrorMessage(static_cast<int>(error.code()));
    position = static_cast<int>(error.position());
  } catch (const std::bad_alloc&) {
    message = RegexErrorMessage(boost::regex_constants::error_space);
    position = 0;
  } catch (const std::exception&) {
    // No case matches -1, so this selects the default message for an unknown error.
    message = RegexErrorMessage(-1);
    position = 0;
  }
  return false;
}
