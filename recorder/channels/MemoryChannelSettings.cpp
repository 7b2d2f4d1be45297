/*
 * Each getter and setter is one locked copy: it takes the object's single mutex, then reads or
 * writes one field. Strings are returned by value, so a caller keeps its own copy once the lock is
 * gone. Two successive calls lock twice, so a reader that needs both the proxy switch and the
 * proxy address can see one from before and one from after a concurrent change. The mutex isn't
 * recursive, so no method here may call another while it holds its guard.
 */
#include "recorder/channels/MemoryChannelSettings.h"

#include <algorithm>

namespace {

using Guard = std::lock_guard<std::mutex>;

}  // namespace

std::wstring MemoryChannelSettings::NetworkBaseHost() const {
  Guard g(mutex_);
  return host_;
}

int MemoryChannelSettings::NetworkBaseTimeout() const {
  Guard g(mutex_);
  return timeout_;
}

int MemoryChannelSettings::NetworkLocalTimeout() const {
  Guard g(mutex_);
  return localTimeout_;
}

int MemoryChannelSettings::NetworkBaseSelectUserAgent() const {
  Guard g(mutex_);
  return selectUserAgent_;
}

std::wstring MemoryChannelSettings::NetworkBaseUserAgent() const {
  Guard g(mutex_);
  return userAgent_;
}

bool MemoryChannelSettings::NetworkGlobalEnableProxy() const {
  Guard g(mutex_);
  return enableProxy_;
}

std::wstring MemoryChannelSettings::NetworkGlobalProxy() const {
  Guard g(mutex_);
  return proxy_;
}

bool MemoryChannelSettings::NetworkGlobalGzip() const {
  Guard g(mutex_);
  return gzip_;
}

int MemoryChannelSettings::RefreshDropDrop() const {
  Guard g(mutex_);
  return drop_;
}

int MemoryChannelSettings::RefreshDropDelete() const {
  Guard g(mutex_);
  return delete_;
}

void MemoryChannelSettings::SetNetworkBaseHost(const std::wstring& value) {
  Guard g(mutex_);
  host_ = value;
}

void MemoryChannelSettings::SetNetworkBaseTimeout(int value) {
  Guard g(mutex_);
  timeout_ = value;
}

void MemoryChannelSettings::SetNetworkLocalTimeout(int value) {
  Guard g(mutex_);
  localTimeout_ = value;
}

void MemoryChannelSettings::SetNetworkBaseSelectUserAgent(int value) {
  Guard g(mutex_);
  selectUserAgent_ = value;
}

void MemoryChannelSettings::SetNetworkBaseUserAgent(const std::wstring& value) {
  Guard g(mutex_);
  userAgent_ = value;
}

void MemoryChannelSettings::SetNetworkGlobalEnableProxy(bool value) {
  Guard g(mutex_);
  enableProxy_ = value;
}

void MemoryChannelSettings::SetNetworkGlobalProxy(const std::wstring& value) {
  Guard g(mutex_);
  proxy_ = value;
}

void MemoryChannelSettings::SetNetworkGlobalGzip(bool value) {
  Guard g(mutex_);
  gzip_ = value;
}

void MemoryChannelSettings::SetRefreshDropDrop(int value) {
  Guard g(mutex_);
  drop_ = value;
}

void MemoryChannelSettings::SetRefreshDropDelete(int value) {
  Guard g(mutex_);
  // A value outside the range moves to the nearest bound, so 0 is stored as 1 and 5000 as 999. The
  // other setters store what they are given.
  delete_ = std::clamp(value, 1, 999);
}
