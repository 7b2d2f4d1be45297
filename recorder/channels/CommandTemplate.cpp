/*
 * Turns a command template into launch arguments by replacing $-codes with channel values.
 * MakeLaunchRequest calls ExpandCommandArguments, which splits the template into words and gives
 * each to ExpandCommandTemplate; there WalkDollarTemplate passes plain characters and codes to two
 * callbacks that append to one local result. The node codes build their URLs through PlaylistCode
 * and StreamCode, and the lower-case ones look the host up first, so the caller waits for that
 * lookup. The functions that return bool write their output only on success.
 */
#include "recorder/channels/CommandTemplate.h"

#include <boost/regex.hpp>
#include <cwctype>
#include <exception>

#include "platform/net/Resolver.h"
#include "platform/process/CommandLineWords.h"
#include "platform/text/Utf8.h"
#include "platform/text/WidthFold.h"
#include "recorder/channels/NodeAddress.h"
#include "recorder/channels/TemplateParts.h"

namespace {

constexpr size_t kTextCount = 20;

// host', resolved on every use: nothing is cached.
std::wstring ResolvedOrAsIs(std::wstring_view host) {
  // A host that does not resolve, or an address without a port, is used as written, so the
  // lower-case code then gives the same as its upper-case twin.
  std::wstring resolved;
  return ResolveHostPort(host, resolved) ? resolved : std::wstring(host);
}

// The fold maps the curly quotes back to '"', so the quotes are replaced after it as well.
std::wstring FoldedType(std::wstring_view type) {
  std::wstring folded = ReplaceDoubleQuotes(type);
  ToHalfWidthLower(folded);
  return ReplaceDoubleQuotes(folded);
}

std::wstring PlaylistCode(std::wstring_view host, std::span<const std::wstring> f) {
  // When no URL can be built the code expands to nothing and the rest of the template still goes
  // through.
  return qvl::node::PlaylistUrl(host, f[1], f[2]).value_or(L"");
}

std::wstring StreamCode(std::wstring_view host, std::span<const std::wstring> f) {
  return qvl::node::StreamUrl(host, f[1], FoldedType(f[9])).value_or(L"");
}

}  // namespace

// A plain quote in a channel text could close a quoted argument when the expanded text is used as
// one command line. Each quote is exchanged for one character, so the length stays the same.
std::wstring ReplaceDoubleQuotes(std::wstring_view text) {
  std::wstring safe(text);
  for (auto& c : safe) {
    if (c == L'"') c = L'\u201D';
  }
  return safe;
}

std::size_t ToHalfWidthLower(std::wstring& text) {
  if (text.empty()) return 0;
  std::wstring folded = qvl::text::FoldToHalfWidth(text);
  // Lower case comes after the fold, so a full-width capital is first made half-width and then
  // lowered. towlower follows the process's C locale.
  for (auto& c : folded) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  text = std::move(folded);
  return text.size();
}

bool ResolveIPv4Address(std::wstring_view host, std::wstring& output) {
  const auto address = qvl::net::CurrentResolver().LookupIPv4(qvl::text::ToUtf8(host));
  if (!address) return false;
  output = qvl::text::FromUtf8(*address);
  return true;
}

bool ResolveHostPort(std::wstring_view hostAndPort, std::wstring& output) {
  try {
    // The first group is greedy, so the split falls at the last colon with text after it:
    // "localhost:7144" gives "localhost" and ":7144". The colon stays in the second group and is
    // put back with the port. The pattern is compiled once, on first use.
    static const boost::wregex kHostPort(L"(.+)(:.+)");
    boost::wcmatch match;
    if (!boost::regex_search(hostAndPort.data(), hostAndPort.data() + hostAndPort.size(), match,
                             kHostPort) ||
        match.length(1) == 0)
      return false;
    std::wstring address;
    if (!ResolveIPv4Address(match.str(1), address)) return false;
    output = address + match.str(2);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ExpandCommandTemplate(std::wstring_view templ, std::wstring& output,
                           std::span<const std::wstring> fields, std::wstring_view nodeAddress,
                           std::wstring_view filterName, std::wstring_view ypName,
                           std::wstring_view ypUrl) {
  if (fields.size() < kTextCount) return false;
  try {
    std::wstring result;
    WalkDollarTemplate(
        templ, [&](wchar_t c) { result.push_back(c); },
        [&](wchar_t c) {
          if (c >= L'0' && c <= L'9') {
            // The code's distance from the start of its range is the field index: '3' reads field
            // 3, and 'C' reads 10 + 2 = 12.
            result += ReplaceDoubleQuotes(fields[static_cast<size_t>(c - L'0')]);
          } else if (c >= L'A' && c <= L'I') {
            result += ReplaceDoubleQuotes(fields[static_cast<size_t>(10 + (c - L'A'))]);
          } else {
            switch (c) {
              case L'$': result += L'$'; break;
              case L'J': result += ReplaceDoubleQuotes(ypName); break;
              case L'K': result += ReplaceDoubleQuotes(ypUrl); break;
              case L'L': result += ReplaceDoubleQuotes(filterName); break;
              // T gives field 9 folded to half-width lower case, while code 9 gives the same field
              // with only its quotes replaced.
              case L'T': result += FoldedType(fields[9]); break;
              case L'X': result += PlaylistCode(nodeAddress, fields); break;
              case L'Y': result += StreamCode(nodeAddress, fields); break;
              case L'Z': result += nodeAddress; break;
              // x, y and z match X, Y and Z with the host resolved. Each occurrence makes its own
              // lookup, so a template with two of them waits twice.
              case L'x': result += PlaylistCode(ResolvedOrAsIs(nodeAddress), fields); break;
              case L'y': result += StreamCode(ResolvedOrAsIs(nodeAddress), fields); break;
              case L'z': result += ResolvedOrAsIs(nodeAddress); break;
              default: break;  // not a code: nothing
            }
          }
        });
    output = std::move(result);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::vector<std::wstring>> ExpandCommandArguments(
    std::wstring_view templ, std::span<const std::wstring> fields, std::wstring_view nodeAddress,
    std::wstring_view filterName, std::wstring_view ypName, std::wstring_view ypUrl) {
  try {
    std::vector<std::wstring> arguments;
    // Splitting has to come before expanding. A word $0 with the text "A B" stays one argument;
    // expanded first, it would be split into two.
    for (const auto& word : qvl::process::SplitWindowsCommandLine(templ)) {
      std::wstring argument;
      // One word that fails gives up the whole vector, so a program is not handed a partial
      // argument list.
      if (!ExpandCommandTemplate(word.text, argument, fields, nodeAddress, filterName, ypName,
                                 ypUrl))
        return std::nullopt;
      if (argument.empty() && !word.quoted) continue;
      arguments.push_back(std::move(argument));
    }
    return arguments;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<qvl::process::SpawnRequest> MakeLaunchRequest(
    std::wstring_view program, std::wstring_view templ, std::span<const std::wstring> fields,
    std::wstring_view nodeAddress, std::wstring_view filterName, std::wstring_view ypName,
    std::wstring_view ypUrl, const std::filesystem::path& workingFolder) {
  const auto arguments =
      ExpandCommandArguments(templ, fields, nodeAddress, filterName, ypName, ypUrl);
  if (!arguments) return std::nullopt;
  qvl::process::SpawnRequest request;
  // The program path is only converted to UTF-8; $-codes in it are not expanded. Nothing is
  // started here.
  request.program = qvl::text::ToUtf8(program);
  for (const auto& argument : *arguments) request.arguments.push_back(qvl::text::ToUtf8(argument));
  request.workingFolder = workingFolder;
  return request;
}
