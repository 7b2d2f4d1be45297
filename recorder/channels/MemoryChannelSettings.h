/*
 * Keeps one set of channel settings in plain members behind one mutex, read through the
 * ChannelSettings overrides and changed through the setters. Nothing is loaded or saved here: a
 * new object starts with the initial values below, and changes last as long as the object.
 */
#pragma once

#include <mutex>
#include <string>

#include "recorder/channels/ChannelSettings.h"

// ChannelSettings held in memory with the recorder's defaults. Thread-safe: any thread may set
// while others read.
class MemoryChannelSettings : public ChannelSettings {
 public:
  std::wstring NetworkBaseHost() const override;
  int NetworkBaseTimeout() const override;
  int NetworkLocalTimeout() const override;
  int NetworkBaseSelectUserAgent() const override;
  std::wstring NetworkBaseUserAgent() const override;
  bool NetworkGlobalEnableProxy() const override;
  std::wstring NetworkGlobalProxy() const override;
  bool NetworkGlobalGzip() const override;
  int RefreshDropDrop() const override;
  int RefreshDropDelete() const override;

  void SetNetworkBaseHost(const std::wstring& value);
  void SetNetworkBaseTimeout(int value);
  void SetNetworkLocalTimeout(int value);
  void SetNetworkBaseSelectUserAgent(int value);
  void SetNetworkBaseUserAgent(const std::wstring& value);
  void SetNetworkGlobalEnableProxy(bool value);
  void SetNetworkGlobalProxy(const std::wstring& value);
  void SetNetworkGlobalGzip(bool value);
  void SetRefreshDropDrop(int value);
  // Clamped to 1..999 as the stored value is read.
  void SetRefreshDropDelete(int value);

 private:
  // Mutable so that the const getters can lock it. It also makes the class non-copyable, so share
  // the object by reference or pointer.
  mutable std::mutex mutex_;
  std::wstring host_ = L"localhost:7144";
  int timeout_ = 10000;
  int localTimeout_ = 1000;
  int selectUserAgent_ = 0;
  std::wstring userAgent_;
  bool enableProxy_ = false;
  std::wstring proxy_ = L"localhost:8080";
  bool gzip_ = true;
  int drop_ = 0;
  // The initializer bypasses the clamp in SetRefreshDropDelete, so a new default has to lie within
  // 1 to 999 by itself.
  int delete_ = 5;
};
