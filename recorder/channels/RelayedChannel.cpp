/*
 * Turns the node's status XML into a list of relayed channels and uses that list to decide whether
 * a channel may be restarted. The text goes to UTF-8 for the parser, and each ID comes back as
 * wide characters.
 */
#include "recorder/channels/RelayedChannel.h"

#include <boost/property_tree/ptree.hpp>

#include "platform/text/Utf8.h"
#include "platform/text/XmlDepth.h"
#include "recorder/channels/ChannelId.h"

namespace {

int IntAttribute(const boost::property_tree::ptree& node, const char* path) {
  const auto value = node.get_optional<std::string>(path);
  if (!value) return 0;
  try {
    // stoi stops at the first character it can't use, so the count used must equal the length:
    // "12" gives 12, "12x" gives 0. Missing and out-of-range values give 0 too.
    std::size_t used = 0;
    const int number = std::stoi(*value, &used);
    return used == value->size() ? number : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

bool ParseRelayedChannels(const std::wstring& text, std::vector<RelayedChannel>& out) {
  // Cleared before parsing, so a failure leaves no channels from an earlier call.
  out.clear();
  boost::property_tree::ptree tree;
  try {
    qvl::text::ReadXmlText(qvl::text::ToUtf8(text), tree);
  } catch (const boost::property_tree::ptree_error&) {
    return false;
  }
  const auto relayed = tree.get_child_optional("peercast.channels_relayed");
  if (!relayed) return false;
  for (const auto& [name, channel] : *relayed) {
    if (name != "channel") continue;
    const auto id = channel.get_optional<std::string>("<xmlattr>.id");
    if (!id) continue;
    out.push_back({qvl::text::FromUtf8(*id), IntAttribute(channel, "relay.<xmlattr>.listeners"),
                   IntAttribute(channel, "relay.<xmlattr>.relays"),
                   channel.get("relay.<xmlattr>.status", std::string()) == "BROADCAST"});
  }
  return true;
}

bool NodeMayRestartChannel(const std::wstring& relayStatus, std::wstring_view id) {
  std::vector<RelayedChannel> channels;
  if (!ParseRelayedChannels(relayStatus, channels)) return false;
  // Only a broadcast entry with the same ID refuses; a channel absent from a readable list gives
  // true.
  for (const auto& channel : channels) {
    if (channel.broadcast && SameChannelId(channel.id, id)) return false;
  }
  return true;
}
