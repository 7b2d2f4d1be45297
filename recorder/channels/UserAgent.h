#pragma once

#include <string>

class ChannelSettings;

// The user agent chosen by selectUserAgent: the custom text when negative, two browser-like
// texts for 1 and 2, the program's own token otherwise.
std::wstring SelectUserAgent(int select, const std::wstring& custom);

// The user agent every HTTP client of the recorder is built with, read from the settings now.
std::wstring GetUserAgentString(const ChannelSettings& settings);
// Same, from the process-wide settings view.
std::wstring GetUserAgentString();
