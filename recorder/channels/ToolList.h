#pragma once

#include <string>
#include <string_view>

#include "platform/types/WinTypes.h"
#include "recorder/channels/ItemList.h"

// One tool; the field names are the keys of the older INI settings.
struct CToolListItem {
  qvl::BOOL bCheck = 0;    // offered in the menus
  qvl::BOOL bBrowser = 0;  // the expanded arguments are an address for the web browser
  qvl::BOOL bConnect = 0;  // connect the channel's relay on the node before the start
  std::wstring wsName;     // the menu text
  std::wstring wsPath;
  std::wstring wsArg;  // command-line template
};

// The named programs the channel and download tabs offer in their menus.
class CToolList : public ItemList<CToolListItem> {
 public:
  using CItem = CToolListItem;

  void Add(qvl::BOOL check, qvl::BOOL browser, qvl::BOOL connect, std::wstring_view name,
           std::wstring_view path, std::wstring_view arguments);

  qvl::BOOL GetEnabled(int index) const;
  bool SetEnabled(int index, qvl::BOOL value);
  qvl::BOOL GetBrowser(int index) const;
  bool SetBrowser(int index, qvl::BOOL value);
  qvl::BOOL GetConnect(int index) const;
  bool SetConnect(int index, qvl::BOOL value);
  bool GetName(int index, std::wstring& out) const;
  bool SetName(int index, std::wstring_view value);
  bool GetPath(int index, std::wstring& out) const;
  bool SetPath(int index, std::wstring_view value);
  bool GetArguments(int index, std::wstring& out) const;
  bool SetArguments(int index, std::wstring_view value);
};
