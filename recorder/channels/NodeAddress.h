#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses on the local PeerCast node built from channel data. Channel data comes from a YP
// and is outside input: a builder refuses an ID or stream type that could change the request,
// and leaves out a TIP that is not a plain host:port.
namespace qvl::node {

// 32 ASCII letters or digits.
bool IsValidChannelId(std::wstring_view id);

// host:port with a host of ASCII letters, digits, dots and hyphens or a bracketed IPv6 address,
// and a decimal port 0-65535.
bool IsValidTip(std::wstring_view tip);

// One or more ASCII letters or digits ("flv", "WMV").
bool IsValidStreamType(std::wstring_view type);

// "http://" host "/pls/" id, then "?tip=" tip when the tip is valid; nothing for an invalid ID.
// The node address is used as configured.
std::optional<std::wstring> PlaylistUrl(std::wstring_view host, std::wstring_view id,
                                        std::wstring_view tip);

// "http://" host "/stream/" id "." type; nothing for an invalid ID or type.
std::optional<std::wstring> StreamUrl(std::wstring_view host, std::wstring_view id,
                                      std::wstring_view type);

enum class AdminCommand { Bump, Stop, Keep };

// "http://" host "/admin?cmd=" bump|stop|keep "&id=" id; nothing for an invalid ID.
std::optional<std::wstring> AdminUrl(std::wstring_view host, AdminCommand command,
                                     std::wstring_view id);

// "http://" host "/admin?cmd=viewxml": the node's relay status.
std::wstring RelayStatusUrl(std::wstring_view host);

}  // namespace qvl::node
