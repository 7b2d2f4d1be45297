#pragma once

#include <string>
#include <string_view>

#include "platform/types/WinTypes.h"
#include "recorder/channels/ItemList.h"

// The accessors that the player and tool lists share: both items start a program (or the web
// browser) with an argument template, optionally after connecting the channel's relay.
template <class Item>
class LaunchList : public ItemList<Item> {
 public:
  qvl::BOOL GetEnabled(int index) const { return this->Get(index, &Item::bCheck, 0); }
  bool SetEnabled(int index, qvl::BOOL value) { return this->Set(index, &Item::bCheck, value); }
  qvl::BOOL GetBrowser(int index) const { return this->Get(index, &Item::bBrowser, 0); }
  bool SetBrowser(int index, qvl::BOOL value) { return this->Set(index, &Item::bBrowser, value); }
  qvl::BOOL GetConnect(int index) const { return this->Get(index, &Item::bConnect, 0); }
  bool SetConnect(int index, qvl::BOOL value) { return this->Set(index, &Item::bConnect, value); }
  bool GetPath(int index, std::wstring& out) const {
    return this->GetText(index, &Item::wsPath, out);
  }
  bool SetPath(int index, std::wstring_view value) {
    return this->Set(index, &Item::wsPath, value);
  }
  bool GetArguments(int index, std::wstring& out) const {
    return this->GetText(index, &Item::wsArg, out);
  }
  bool SetArguments(int index, std::wstring_view value) {
    return this->Set(index, &Item::wsArg, value);
  }
};
