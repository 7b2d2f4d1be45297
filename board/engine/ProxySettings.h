#pragma once

#include <string>

namespace network {

// The user's proxy choice for board requests.
struct ProxySettings {
  bool readEnabled = false;
  std::wstring readProxy = L"localhost:8080";
  bool writeEnabled = false;
  std::wstring writeProxy = L"localhost:8080";
  std::wstring enabledHosts = L".*";  // a host must match this for a proxy to be used
  std::wstring disabledHosts;         // a host matching this always goes direct
};

}  // namespace network
