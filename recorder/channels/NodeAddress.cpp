/*
 * Checks channel IDs, TIPs and stream types character by character and joins the accepted ones
 * into HTTP addresses for a node. No escaping takes place, so the allowed character sets are what
 * keeps such a value from adding a slash, an ampersand or another query parameter. The host is
 * appended unchecked. A bad ID or type yields no address, while a bad TIP only drops the tip
 * parameter.
 */
#include "recorder/channels/NodeAddress.h"

namespace qvl::node {
namespace {

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsAsciiAlnum(wchar_t c) {
  return IsAsciiDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsHexDigit(wchar_t c) {
  return IsAsciiDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// True for an empty text, so callers that need at least one character test the length themselves.
bool AllOf(std::wstring_view text, bool (*test)(wchar_t)) {
  for (wchar_t c : text) {
    if (!test(c)) return false;
  }
  return true;
}

bool IsValidPort(std::wstring_view port) {
  // Five digits at most keep the sum below 100000, so it can't overflow before the range test:
  // 65535 passes, 65536 fails and 00080 passes as 80.
  if (port.empty() || port.size() > 5 || !AllOf(port, IsAsciiDigit)) return false;
  unsigned value = 0;
  for (wchar_t c : port) value = value * 10 + static_cast<unsigned>(c - L'0');
  return value <= 65535;
}

bool IsHostNameChar(wchar_t c) { return IsAsciiAlnum(c) || c == L'.' || c == L'-'; }

bool IsIPv6Char(wchar_t c) { return IsHexDigit(c) || c == L':' || c == L'.'; }

}  // namespace

bool IsValidChannelId(std::wstring_view id) {
  return id.size() == 32 && AllOf(id, IsAsciiAlnum);
}

bool IsValidTip(std::wstring_view tip) {
  if (!tip.empty() && tip.front() == L'[') {
    const auto close = tip.find(L']');
    // At least two characters must stand between the brackets: [::]:7144 closes at index 3 and
    // passes, []:7144 closes at 1 and fails.
    if (close == std::wstring_view::npos || close < 3) return false;
    const auto address = tip.substr(1, close - 1);
    if (!AllOf(address, IsIPv6Char) || address.find(L':') == std::wstring_view::npos) return false;
    const auto rest = tip.substr(close + 1);
    return rest.size() > 1 && rest.front() == L':' && IsValidPort(rest.substr(1));
  }
  // The last colon splits host from port. An earlier one, as in a:b:80, stays in the host part,
  // where IsHostNameChar rejects it.
  const auto colon = tip.rfind(L':');
  if (colon == std::wstring_view::npos || colon == 0) return false;
  return AllOf(tip.substr(0, colon), IsHostNameChar) && IsValidPort(tip.substr(colon + 1));
}

bool IsValidStreamType(std::wstring_view type) {
  return !type.empty() && AllOf(type, IsAsciiAlnum);
}

std::optional<std::wstring> PlaylistUrl(std::wstring_view host, std::wstring_view id,
                                        std::wstring_view tip) {
  if (!IsValidChannelId(id)) return std::nullopt;
  std::wstring url = L"http://";
  url.append(host).append(L"/pls/").append(id);
  if (IsValidTip(tip)) url.append(L"?tip=").append(tip);
  return url;
}

std::optional<std::wstring> StreamUrl(std::wstring_view host, std::wstring_view id,
                                      std::wstring_view type) {
  if (!IsValidChannelId(id) || !IsValidStreamType(type)) return std::nullopt;
  std::wstring url = L"http://";
  url.append(host).append(L"/stream/").append(id).append(L".").append(type);
  return url;
}

std::optional<std::wstring> AdminUrl(std::wstring_view host, AdminCommand command,
                                     std::wstring_view id) {
  if (!IsValidChannelId(id)) return std::nullopt;
  const wchar_t* name = command == AdminCommand::Bump   ? L"bump"
                        : command == AdminCommand::Stop ? L"stop"
                                                        : L"keep";
  std::wstring url = L"http://";
  url.append(host).append(L"/admin?cmd=").append(name).append(L"&id=").append(id);
  return url;
}

std::wstring RelayStatusUrl(std::wstring_view host) {
  std::wstring url = L"http://";
  url.append(host).append(L"/admin?cmd=viewxml");
  return url;
}

}  // namespace qvl::node
