#pragma once

#include <string>
#include <string_view>

// The recorder's UTF-8 conversions for its files: an empty text when a conversion fails.
namespace qvl::recording {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

}  // namespace qvl::recording
