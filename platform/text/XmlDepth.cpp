#include "platform/text/XmlDepth.h"

#include <type_traits>

namespace qvl::text {
namespace {

// The reader's character classes; every character above ASCII is an ordinary name character.
template <typename Char>
unsigned Code(Char c) {
  const auto n = static_cast<std::make_unsigned_t<Char>>(c);
  return n > 127 ? 'z' : static_cast<unsigned>(n);
}
bool IsSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(unsigned c) { return c != 0 && !IsSpace(c) && c != '/' && c != '>' && c != '?'; }
bool IsAttributeNameChar(unsigned c) {
  return IsNameChar(c) && c != '!' && c != '<' && c != '=';
}

template <typename Char>
class Scanner {
 public:
  explicit Scanner(std::basic_string_view<Char> text) : s_(text) {}

  // The deepest level reached, stopping as soon as it passes limit.
  std::size_t Deepest(std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    while (i_ < s_.size()) {
      i_ = s_.find(Char('<'), i_);
      if (i_ == s_.npos) break;
      const unsigned next = At(i_ + 1);
      if (next == '/') {
        if (!SkipPast(">", i_ + 2)) break;
        if (depth > 0) --depth;
      } else if (next == '?') {
        if (!SkipPast("?>", i_ + 2)) break;
      } else if (next == '!') {
        if (!SkipDeclaration()) break;
      } else {
        bool open = false;
        if (!SkipStartTag(open)) break;
        deepest = std::max(deepest, depth + 1);
        if (deepest > limit) return deepest;
        if (open) ++depth;
      }
    }
    return deepest;
  }

 private:
  unsigned At(std::size_t at) const { return at < s_.size() ? Code(s_[at]) : 0; }

  bool Matches(std::size_t at, const char* literal) const {
    for (; *literal; ++literal, ++at) {
      if (At(at) != static_cast<unsigned char>(*literal)) return false;
    }
    return true;
  }

  // Moves past the next literal at or after from; false when there is none (the reader fails).
  bool SkipPast(const char* literal, std::size_t from) {
    const std::size_t length = std::char_traits<char>::length(literal);
    for (std::size_t at = s_.find(Char(literal[0]), from); at != s_.npos; at = s_.find(Char(literal[0]), at + 1)) {
      if (Matches(at, literal)) {
        i_ = at + length;
        return true;
      }
    }
    return false;
  }

  // "<!" at i_: a comment, a CDATA section, the document type or another declaration.
  bool SkipDeclaration() {
    if (Matches(i_ + 2, "--")) return SkipPast("-->", i_ + 4);
    if (Matches(i_ + 2, "[CDATA[")) return SkipPast("]]>", i_ + 9);
    if (Matches(i_ + 2, "DOCTYPE") && IsSpace(At(i_ + 9))) {
      // Up to the first '>' outside brackets; brackets nest.
      std::size_t at = i_ + 10;
      for (; At(at) != '>'; ++at) {
        if (At(at) == 0) return false;
        if (At(at) != '[') continue;
        for (int brackets = 1; brackets > 0;) {
          const unsigned c = At(++at);
          if (c == 0) return false;
          brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
        }
      }
      i_ = at + 1;
      return true;
    }
    return SkipPast(">", i_ + 2);
  }

  // A start tag at i_: its name, its attributes with their quoted values, then ">" (open) or
  // "/>". False where the reader would fail.
  bool SkipStartTag(bool& open) {
    std::size_t at = i_ + 1;
    const std::size_t name = at;
    while (IsNameChar(At(at))) ++at;
    if (at == name) return false;
    while (IsSpace(At(at))) ++at;
    while (IsAttributeNameChar(At(at))) {
      while (IsAttributeNameChar(At(at))) ++at;
      while (IsSpace(At(at))) ++at;
      if (At(at) != '=') return false;
      ++at;
      while (IsSpace(At(at))) ++at;
      const unsigned quote = At(at);
      if (quote != '"' && quote != '\'') return false;
      at = s_.find(s_[at], at + 1);
      if (at == s_.npos) return false;
      ++at;
      while (IsSpace(At(at))) ++at;
    }
    if (At(at) == '>') {
      open = true;
      i_ = at + 1;
      return true;
    }
    if (At(at) == '/' && At(at + 1) == '>') {
      open = false;
      i_ = at + 2;
      return true;
    }
    return false;
  }

  std::basic_string_view<Char> s_;
  std::size_t i_ = 0;
};

}  // namespace

bool XmlDepthWithin(std::string_view text, std::size_t limit) { return Scanner<char>(text).Deepest(limit) <= limit; }
bool XmlDepthWithin(std::wstring_view text, std::size_t limit) {
  return Scanner<wchar_t>(text).Deepest(limit) <= limit;
}
std::size_t XmlDepth(std::string_view text) { return Scanner<char>(text).Deepest(static_cast<std::size_t>(-1)); }
std::size_t XmlDepth(std::wstring_view text) { return Scanner<wchar_t>(text).Deepest(static_cast<std::size_t>(-1)); }

}  // namespace qvl::text
