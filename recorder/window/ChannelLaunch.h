#pragma once

#include <optional>
#include <string>
#include <vector>

class CChannelList;
class CMainApp;

// One start of a player or a tool for a channel: collected from the channel list under its lock,
// run after it. A browser entry gets one address (its expanded template); a program gets its
// argument vector, expanded word by word when it starts, so no channel text adds arguments.
class ChannelLaunch {
public:
  // The entry's values for that channel; nothing when its texts cannot be read.
  static std::optional<ChannelLaunch> Make(const CChannelList& list, int channel, bool browser,
                                           const std::wstring& path, const std::wstring& argumentTemplate,
                                           bool connect, const std::wstring& node);

  // The relay connect first (the node joins the channel before the player asks for it; the
  // answer does not matter), then the browser or the program; the status bar says why one did
  // not start.
  void Run(CMainApp& app) const;

  bool browser = false;
  std::wstring path, argumentTemplate, url, connectUrl;
  std::wstring name, tip, filterName, ypName, ypUrl, node;
  std::vector<std::wstring> fields;
};
