#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types/WinTypes.h"
#include "recorder/channels/LaunchList.h"

// One player; the field names are the keys of the older INI settings.
struct CPlayerListItem {
  qvl::BOOL bCheck = 0;
  qvl::BOOL bBrowser = 0;  // the expanded arguments are an address for the web browser
  qvl::BOOL bConnect = 0;  // connect the channel's relay on the node before the start
  qvl::BOOL bVerify = 1;   // only for a channel whose ID is valid
  std::wstring wsType;     // regular expression searched in the type text, ignoring case
  std::wstring wsPath;
  std::wstring wsArg;  // command-line template
};

// The players the recorder starts for a channel; the first that fits is chosen.
class CPlayerList : public LaunchList<CPlayerListItem> {
 public:
  using CItem = CPlayerListItem;

  void Add(qvl::BOOL check, qvl::BOOL browser, qvl::BOOL connect, qvl::BOOL verify,
           std::wstring_view type, std::wstring_view path, std::wstring_view arguments);

  // Whether the player's type pattern occurs in the type text. An empty or invalid pattern,
  // a missing type text and an index out of range all give false.
  bool MatchesType(int index, std::optional<std::wstring_view> typeText) const;

  // The first enabled player that matches the type and, when it verifies, has a channel with
  // a valid ID; -1 when none qualifies.
  int ChoosePlayer(std::wstring_view typeText, bool idValid) const;
  // The same choice with a copy of the player taken under the same lock, so the fields that
  // start it (bBrowser, wsPath, wsArg, bConnect) belong to the player that was chosen.
  std::optional<CItem> ChoosePlayerItem(std::wstring_view typeText, bool idValid) const;

  qvl::BOOL GetVerify(int index) const;
  bool SetVerify(int index, qvl::BOOL value);
  bool GetType(int index, std::wstring& out) const;
  bool SetType(int index, std::wstring_view value);
};
