#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvl::process {

// One argument of a Windows-style command line.
struct CommandWord {
  std::wstring text;
  bool quoted = false;  // the word held a double quote, so it is an argument even when empty

  bool operator==(const CommandWord&) const = default;
};

// Splits an argument line by the rules the Windows C runtime applies to everything after the
// program name: blanks and tabs separate words outside quotes, a double quote toggles quoting,
// "" inside quotes is one quote, 2n backslashes before a quote give n backslashes and the quote
// toggles, 2n+1 give n backslashes and a literal quote, other backslashes are literal.
std::vector<CommandWord> SplitWindowsCommandLine(std::wstring_view line);

}  // namespace qvl::process
