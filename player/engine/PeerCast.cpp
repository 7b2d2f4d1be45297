/*
 * Turns a playlist address into a channel on a PeerCast node and talks to that node over HTTP. The
 * constructor checks the address and fills host, port and id; the public requests fail at once
 * while valid is false. One path reads the playlist and picks out the stream address, another
 * sends admin commands, and a third fetches the XML report and parses it down to the channel whose
 * id matches. HasNoRelays uses that report to decide whether a bump or stop may go ahead. The
 * last-bump time is shared between objects and threads, so a mutex guards it.
 */
#include "player/engine/PeerCast.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

#include <boost/property_tree/ptree.hpp>
#include <boost/regex.hpp>

#include "board/engine/HttpClient.h"
#include "board/engine/ProxySettings.h"
#include "player/engine/MediaTimer.h"
#include "common/xml/XmlParser.h"
#include "platform/text/XmlDepth.h"
#include "utl/TextUtility.h"

namespace network {
namespace {

constexpr wchar_t kUserAgent[] = L"QVLPlayer/1.00";

const boost::wregex& PlaylistPattern() {
  // The search is not anchored, so whatever follows the 32 id characters, such as an extension or
  // a query, is ignored.
  static const boost::wregex re(L"http:\\/\\/([^\\:]+):([^\\/]+)\\/pls\\/([0-9A-Za-z]{32})");
  return re;
}

const boost::wregex& StreamPattern() {
  static const boost::wregex re(L"[0-9a-z]+:\\/\\/[^\\/]+\\/stream\\/[0-9a-zA-Z]{32}(\\.[_0-9a-zA-Z]+)?");
  return re;
}

bool IsAsciiAlnum(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The host and port go into the admin and report addresses: only a plain host name or
// address and a decimal port, so an odd playlist address cannot point them elsewhere.
bool IsNodeHost(const std::wstring& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](wchar_t c) { return IsAsciiAlnum(c) || c == L'.' || c == L'-'; });
}

bool IsNodePort(const std::wstring& port) {
  // Five digits at most keep std::stoi from overflowing; the range test then turns away values
  // such as 70000, which pass the length and digit tests.
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) return false;
  const int value = std::stoi(port);
  return value >= 1 && value <= 65535;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
           return lower(x) == lower(y);
         });
}

// A missing attribute leaves the field as it was.
void ReadAttribute(const XmlParser& element, const wchar_t* name, std::wstring& field) {
  element.GetAttribute(name, field);
}

std::mutex& BumpMutex() {
  static std::mutex mutex;
  return mutex;
}

std::uint32_t& BumpTime() {
  static std::uint32_t time = 0;
  return time;
}

}  // namespace

PeerCast::PeerCast(const std::wstring& address) {
  boost::wsmatch match;
  // Boost.Regex throws when a match grows too complex; that counts as no match.
  try {
    if (!boost::regex_search(address, match, PlaylistPattern())) return;
  } catch (...) {
    return;
  }
  std::wstring h = match[1].str();
  std::wstring p = match[2].str();
  // The pattern's host group takes anything but a colon, slashes included, so the parts are
  // checked before a member is set. A refused address leaves the object as default-built, with
  // valid false.
  if (!IsNodeHost(h) || !IsNodePort(p)) return;
  valid = true;
  url = address;
  host = std::move(h);
  port = std::move(p);
  id = match[3].str();
}

std::wstring PeerCast::NodeAddress() const { return L"http://" + host + L":" + port; }

bool PeerCast::FindStreamUrl(const std::wstring& playlist, std::wstring& streamUrl) {
  boost::wsmatch match;
  try {
    if (!boost::regex_search(playlist, match, StreamPattern())) return false;
  } catch (...) {
    return false;
  }
  streamUrl = match[0].str();
  return true;
}

bool PeerCast::GetStreamUrl(int timeoutMs, std::wstring& streamUrl) const {
  if (!valid) return false;
  HttpClient client(static_cast<std::uint32_t>(std::max(timeoutMs, 0)));
  if (!client.Get(url, kUserAgent, ProxySettings(), timeoutMs)) return false;
  const auto start = std::chrono::steady_clock::now();
  // A timeoutMs of zero or less gives the read loop the default of 10000 ms. The limit is tested
  // between reads, so one slow read can run past it.
  const auto limit = std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : kRequestTimeoutMs);
  std::string body;
  std::string chunk;
  while (body.size() < kPlaylistBytes) {
    if (std::chrono::steady_clock::now() - start > limit) return false;
    const int r = client.ReadAvailable(chunk);
    // 1 is the end of the body and 0 means data arrived; any other result fails the call.
    if (r == 1) break;
    if (r != 0) return false;
    // Clips the last chunk so the body ends at 32768 bytes; reaching that size ends the loop
    // without an error.
    body.append(chunk, 0, std::min(chunk.size(), kPlaylistBytes - body.size()));
  }
  // A playlist without a stream address still returns true, so callers have to look at streamUrl
  // as well.
  FindStreamUrl(utl::ToWide(body), streamUrl);
  return true;
}

bool PeerCast::AdminCommand(const std::wstring& command) const {
  if (id.empty() || !valid) return false;
  // Letters and digits only, so a command cannot add a parameter of its own to the query.
  if (command.empty() || !std::all_of(command.begin(), command.end(), IsAsciiAlnum)) return false;
  HttpClient client(static_cast<std::uint32_t>(requestTimeout_));
  return client.Get(NodeAddress() + L"/admin?cmd=" + command + L"&id=" + id, kUserAgent, ProxySettings(),
                    requestTimeout_);
}

bool PeerCast::Stop() const { return AdminCommand(L"stop"); }

bool PeerCast::Bump() const {
  if (!AdminCommand(L"bump")) return false;
  LastBumpTime(true, false);
  return true;
}

std::uint32_t PeerCast::LastBumpTime(bool mark, bool reset) {
  std::lock_guard lock(BumpMutex());
  if (reset) {
    BumpTime() = 0;
  } else if (mark) {
    BumpTime() = utl::TimeGetTime();
  }
  return BumpTime();
}

bool PeerCast::ReadReport(std::string& body) const {
  HttpClient client(static_cast<std::uint32_t>(requestTimeout_));
  if (!client.Get(NodeAddress() + L"/admin?cmd=viewxml", kUserAgent, ProxySettings(), requestTimeout_)) return false;
  // Whatever arrived before the end, a time-out or an error is parsed; a cut report then
  // fails as XML.
  std::string chunk;
  while (client.ReadAvailable(chunk) == 0) {
    if (body.size() + chunk.size() > kMaxReportBytes) return false;
    body += chunk;
  }
  return true;
}

bool PeerCast::GetChannelInfo(ChannelInfo& info) const {
  if (!valid) return false;
  std::string body;
  return ReadReport(body) && ReadChannelInfo(body, info);
}

bool PeerCast::ReadChannelInfo(const std::string& report, ChannelInfo& info) const {
  try {
    XmlParser::Tree tree;
    qvl::text::ReadXmlText(utl::ToWide(report), tree);
    const XmlParser channels = XmlParser(std::move(tree)).GetChild(L"peercast.channels_relayed");
    if (!channels.HasNode()) return false;
    bool found = false;
    channels.ForEach(L"channel", [&](const XmlParser& element) {
      // The callback cannot stop ForEach, so found keeps a later element from overwriting the
      // first accepted one.
      if (!found) found = ParseChannel(element, info);
    });
    return found;
  } catch (...) {
    return false;
  }
}

bool PeerCast::ParseChannel(const XmlParser& element, ChannelInfo& info) const {
  std::wstring channelId;
  if (!element.GetAttribute(L"id", channelId) || channelId.empty() || !SameIgnoringCase(channelId, id)) return false;
  info.id = channelId;
  ReadAttribute(element, L"name", info.name);
  // info.id is already written when a nameless channel is refused, so info counts only after a
  // true return. Pass a fresh ChannelInfo: a name left in it from before would satisfy this test.
  if (info.name.empty()) return false;
  ReadAttribute(element, L"bitrate", info.bitrate);
  ReadAttribute(element, L"type", info.type);
  ReadAttribute(element, L"genre", info.genre);
  ReadAttribute(element, L"desc", info.desc);
  ReadAttribute(element, L"url", info.url);
  ReadAttribute(element, L"uptime", info.uptime);
  ReadAttribute(element, L"comment", info.comment);
  // PeerCastStation spells it "skip".
  if (!element.GetAttribute(L"skips", info.skips)) ReadAttribute(element, L"skip", info.skips);
  ReadAttribute(element, L"age", info.age);
  ReadAttribute(element, L"bcflags", info.bcflags);
  // A missing child reads nothing.
  const XmlParser relay = element.GetChild(L"relay");
  ReadAttribute(relay, L"listeners", info.relay.listeners);
  ReadAttribute(relay, L"relays", info.relay.relays);
  ReadAttribute(relay, L"hosts", info.relay.hosts);
  ReadAttribute(relay, L"status", info.relay.status);
  ReadAttribute(relay, L"firewalled", info.relay.firewalled);
  const XmlParser track = element.GetChild(L"track");
  ReadAttribute(track, L"title", info.track.title);
  ReadAttribute(track, L"artist", info.track.artist);
  ReadAttribute(track, L"album", info.track.album);
  ReadAttribute(track, L"genre", info.track.genre);
  ReadAttribute(track, L"contact", info.track.contact);
  // An absent or non-numeric attribute gives 0 here, so a report without a relays attribute counts
  // as no relays.
  info.numbers.bitrateKbps = ToInt(info.bitrate);
  info.numbers.listenerCount = ToInt(info.relay.listeners);
  info.numbers.relayCount = ToInt(info.relay.relays);
  return true;
}

std::int32_t PeerCast::ToInt(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Stops at INT_MAX + 1, which keeps long text from overflowing and still lets -2147483648
    // through. 9999999999 is held at 2147483648 and the clamp below makes it 2147483647.
    value = std::min<long long>(value * 10 + (text[i] - L'0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool PeerCast::HasNoRelays(const PeerCast& channel, bool check) {
  if (!check) return true;
  ChannelInfo info;
  // A node that does not answer or does not list the channel yields false, so the caller leaves
  // the channel alone.
  return channel.GetChannelInfo(info) && info.numbers.relayCount == 0;
}

}  // namespace network
