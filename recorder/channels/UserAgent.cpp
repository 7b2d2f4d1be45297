/*
 * Maps the selection number in the settings to a user agent text. The overload without arguments
 * takes the current settings and goes through the same path, so both agree.
 */
#include "recorder/channels/UserAgent.h"

#include "recorder/channels/ChannelSettings.h"

std::wstring SelectUserAgent(int select, const std::wstring& custom) {
  if (select < 0) return custom;
  if (select == 1) return L"Mozilla/4.0 (compatible; MSIE; Windows NT)";
  if (select == 2) return L"Mozilla/5.0 (Windows; U; Windows NT)";
  return L"Quorvel/1.00";
}

std::wstring GetUserAgentString(const ChannelSettings& settings) {
  return SelectUserAgent(settings.NetworkBaseSelectUserAgent(), settings.NetworkBaseUserAgent());
}

std::wstring GetUserAgentString() { return GetUserAgentString(*ChannelSettings::Current()); }
