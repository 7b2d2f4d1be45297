/*
 * Splits the line in one pass: each outer turn skips blanks and builds one word, and each inner
 * turn takes a run of backslashes with the character after it.
 */
#include "platform/process/CommandLineWords.h"

namespace qvl::process {

std::vector<CommandWord> SplitWindowsCommandLine(std::wstring_view line) {
  std::vector<CommandWord> words;
  const size_t end = line.size();
  const auto at = [&](size_t i) { return i < end ? line[i] : L'\0'; };
  size_t p = 0;
  bool inQuote = false;
  for (;;) {
    while (p < end && (line[p] == L' ' || line[p] == L'\t')) ++p;
    if (p >= end) break;
    CommandWord word;
    for (;;) {
      bool copy = true;
      size_t slashes = 0;
      while (at(p) == L'\\') {
        ++p;
        ++slashes;
      }
      if (at(p) == L'"' && p < end) {
        if (slashes % 2 == 0) {
          // Steps onto the second quote, which is copied below while quoting stays on.
          if (inQuote && at(p + 1) == L'"') {
            ++p;
          } else {
            copy = false;
            inQuote = !inQuote;
            word.quoted = true;
          }
        }
        // Three backslashes and a quote give one backslash and a literal quote.
        slashes /= 2;
      }
      word.text.append(slashes, L'\\');
      // An unclosed quote runs to the end of the line.
      if (p >= end || (!inQuote && (line[p] == L' ' || line[p] == L'\t'))) break;
      if (copy) word.text.push_back(line[p]);
      ++p;
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace qvl::process
