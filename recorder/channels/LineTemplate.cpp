/*
 * Turns a list-line template into text in two phases. ExpandLineTemplate first resolves the
 * braces: FindTemplateGroup finds the innermost group, a trial run of RenderLineTemplate counts
 * its codes that have a value, and the group's inside is kept or dropped by that count. The
 * brace-free text then goes through RenderLineTemplate once more, which cuts it into pieces at $n
 * and $s and joins them again. The caller's output is assigned as the last step, after everything
 * that can fail.
 */
#include "recorder/channels/LineTemplate.h"

#include <exception>
#include <vector>

#include "recorder/channels/TemplateParts.h"

namespace {

// A stretch of rendered text with the separator that followed it in the template.
struct Piece {
  std::wstring text;
  std::wstring separator;
};

const wchar_t* Placeholder(wchar_t code) {
  switch (code) {
    case L'0': return L"ﾁｬﾝﾈﾙ名";
    case L'1': return L"ID";
    case L'2': return L"TIP";
    case L'3': return L"ｺﾝﾀｸﾄURL";
    case L'4': return L"ｼﾞｬﾝﾙ";
    case L'5': return L"詳細";
    case L'6': return L"ﾘｽﾅｰ";
    case L'7': return L"ﾘﾚｰ";
    case L'8': return L"ﾋﾞｯﾄﾚｰﾄ";
    case L'9': return L"ﾀｲﾌﾟ";
    case L'A': return L"ｱｰﾃｨｽﾄ";
    case L'B': return L"ﾀｲﾄﾙ";
    case L'C': return L"ｱﾙﾊﾞﾑ";
    case L'D': return L"ﾄﾗｯｸｺﾝﾀｸﾄURL";
    case L'E': return L"ｴﾝｺｰﾄﾞ済みﾁｬﾝﾈﾙ名";
    case L'F': return L"配信時間";
    case L'G': return L"ｽﾃｰﾀｽ";
    case L'H': return L"ｺﾒﾝﾄ";
    case L'I': return L"ﾀﾞｲﾚｸﾄの有無";
    case L'J': return L"YP名";
    case L'K': return L"YPURL";
    case L'L': return L"ﾌｨﾙﾀ";
    case L'M': return L"[ｼﾞｬﾝﾙ - 詳細]";
    case L'N': return L"「ｺﾒﾝﾄ」";
    case L'O': return L"ｱｰﾃｨｽﾄ / ﾀｲﾄﾙ / ｱﾙﾊﾞﾑ";
    default: return nullptr;
  }
}

// The text field a code inserts unchanged, or -1.
int TextOfCode(wchar_t code) {
  // The index skips 6 to 8 and 15, whose codes ValueOf handles in its switch: $E gives 14, $G
  // gives 16 and $H gives 17.
  if (code >= L'0' && code <= L'5') return code - L'0';
  if (code == L'9') return 9;
  if (code >= L'A' && code <= L'E') return 10 + (code - L'A');
  if (code >= L'G' && code <= L'I') return 16 + (code - L'G');
  return -1;
}

// The value of a value code (everything but the separators and escapes).
std::wstring ValueOf(wchar_t code, const LineTemplateValues& v) {
  const auto text = [&](int k) -> std::wstring_view { return v.texts[static_cast<size_t>(k)]; };
  if (const int k = TextOfCode(code); k >= 0) return std::wstring(text(k));
  switch (code) {
    case L'6': return std::to_wstring(v.listeners);
    case L'7': return std::to_wstring(v.relays);
    case L'8': return std::to_wstring(v.bitrate);
    case L'F':
      // 125 minutes are split into 2 hours and 5 minutes, each padded to width 2.
      if (v.uptimeMinutes >= 0)
        return PadNumber(v.uptimeMinutes / 60, 2) + L":" + PadNumber(v.uptimeMinutes % 60, 2);
      return std::wstring(text(15));
    case L'J': return std::wstring(v.ypName);
    case L'K': return std::wstring(v.ypUrl);
    case L'L': return std::wstring(v.filterName);
    case L'M': return BracketGenreAndDetail(text(4), text(5), L" - ");
    case L'N': return QuoteComment(text(17));
    case L'O': return JoinNonEmpty({text(10), text(11), text(12)}, L" / ");
    default: return {};
  }
}

}  // namespace

bool RenderLineTemplate(std::wstring_view templ, std::wstring& output, bool preview,
                        bool lineBreakMode, bool groupMode, int* codeCount,
                        const LineTemplateValues* values) {
  // ValueOf indexes texts without a check of its own, up to 18, so the size has to be settled
  // here.
  if (!preview && (!values || values->texts.size() < 20)) return false;
  if (groupMode && !codeCount) return false;
  try {
    const std::wstring lineBreak = lineBreakMode ? L"\r\n" : L"\n";
    std::vector<Piece> pieces;
    std::wstring current;
    int count = 0;
    WalkDollarTemplate(
        templ, [&](wchar_t c) { current.push_back(c); },
        [&](wchar_t c) {
          switch (c) {
            case L'$':
            case L'{':
            case L'}':
              current.push_back(c);
              break;
            case L'r':
              // The break becomes part of the current piece, so unlike $n it stays without a
              // neighbour and makes the piece non-empty. The visible marker appears just in a
              // preview without line-break mode.
              current += lineBreakMode || !preview ? lineBreak : L"[r]";
              break;
            case L'n':
              pieces.push_back({std::move(current), lineBreakMode || !preview ? lineBreak : L"[n]"});
              current.clear();
              break;
            case L's':
              pieces.push_back({std::move(current), preview ? L"[s]" : L" "});
              current.clear();
              break;
            default: {
              const wchar_t* placeholder = Placeholder(c);
              if (!placeholder) break;  // not a code: nothing
              const std::wstring value = preview ? placeholder : ValueOf(c, *values);
              // Numbers count even when zero: $6 with no listeners prints "0", so it keeps its
              // group.
              if (!value.empty()) ++count;
              current += value;
            }
          }
        });
    // After a trailing $n or $s nothing is left to push, so that separator is dropped.
    if (!current.empty()) pieces.push_back({std::move(current), L""});

    std::wstring result;
    for (size_t i = 0; i < pieces.size(); ++i) {
      result += pieces[i].text;
      // Empty pieces hand the choice to the separator nearest the next non-empty one: outside
      // preview, a$n$sb gives "a b", since the break sees an empty piece after it and the space
      // does not.
      if (i + 1 < pieces.size() && !result.empty() && !pieces[i + 1].text.empty())
        result += pieces[i].separator;
    }
    if (result.size() > kLineTemplateMaxLength) result.resize(kLineTemplateMaxLength);
    output = std::move(result);
    if (groupMode) *codeCount = count;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FindTemplateGroup(std::wstring_view text, int& groupCount, std::size_t& begin,
                       std::size_t& end) {
  int opens = 0;
  size_t lastOpen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'$') {
      // Steps over the character after "$", so the escapes ${ and $} are not taken for braces.
      ++i;
    } else if (c == L'{') {
      ++opens;
      lastOpen = i;
    } else if (c == L'}') {
      if (opens == 0) return false;
      // For {a{b}} this gives a count of 2 and the range 2 to 4, the inner pair.
      groupCount = opens;
      begin = lastOpen;
      end = i;
      return true;
    }
  }
  if (opens > 0) return false;
  groupCount = 0;
  begin = 0;
  end = text.size();
  return true;
}

bool ExpandLineTemplate(bool preview, bool lineBreakMode, std::wstring_view templ,
                        std::wstring& output, std::size_t bufferSize,
                        const LineTemplateValues* values) {
  if (bufferSize == 0) return false;
  try {
    std::wstring work(templ);
    int groups = 0;
    size_t begin = 0, end = 0;
    if (!FindTemplateGroup(work, groups, begin, end)) return false;
    while (groups > 0) {
      const std::wstring inner = work.substr(begin + 1, end - begin - 1);
      std::wstring unused;
      int codes = 0;
      if (!RenderLineTemplate(inner, unused, preview, lineBreakMode, true, &codes, values))
        return false;
      // The inside goes back as template text, not as rendered text, so an enclosing group counts
      // its codes again and a channel value containing "$" or braces is never read as template. A
      // group of plain text alone has a count of 0 and vanishes.
      work.replace(begin, end - begin + 1, codes > 0 ? inner : std::wstring());
      // Each round removes one pair of braces, so the loop ends. An extra "{" may surface here:
      // {{a} passes the first search, then leaves "{" and fails.
      if (!FindTemplateGroup(work, groups, begin, end)) return false;
    }
    std::wstring rendered;
    if (!RenderLineTemplate(work, rendered, preview, lineBreakMode, false, nullptr, values))
      return false;
    if (rendered.size() > bufferSize - 1) rendered.resize(bufferSize - 1);
    output = std::move(rendered);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
