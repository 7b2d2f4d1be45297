#pragma once

#include <array>
#include <vector>

#include "board/engine/ReplaceElement.h"

namespace sl {

// Replacement rules for the channel fields, and per field whether they apply to the status
// bar's one-line text and to the information popup. Field order: name, type, genre, desc,
// comment, artist, title, album.
struct InformationConfig {
  static constexpr int kFields = 8;
  static constexpr const wchar_t* kFieldNames[kFields] = {L"name",    L"type",   L"genre", L"desc",
                                                          L"comment", L"artist", L"title", L"album"};
  enum Field { kName, kType, kGenre, kDesc, kComment, kArtist, kTitle, kAlbum };

  std::array<bool, kFields> status;
  std::array<bool, kFields> panel;
  std::array<std::vector<utl::ReplaceElement>, kFields> rules;

  InformationConfig();
};

}  // namespace sl
