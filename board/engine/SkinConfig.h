#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace sl {

using qvl::COLORREF;

// A colour that may be switched off (the placeholder then gives "transparent").
struct EnableColor {
  bool enable = true;
  COLORREF color = 0;
};

// Colours chosen by the mail field: empty, not empty, "sage".
struct MailColors {
  COLORREF text = 0;
  COLORREF link = 0;
  COLORREF sage = 0;
};

// Colours by count: below the threshold ranks, then at or above it.
struct RankColors {
  COLORREF first = 0;
  COLORREF second = 0;
  COLORREF third = 0;
};

// The look of one thread-view skin.
struct SkinConfig {
  std::wstring folder;
  struct Font {
    std::wstring name;
    int point = 9;
    int pixel = 12;
  } font;
  struct Colors {
    EnableColor text, message, link, back, newly, border, scroll;
  } color;
  struct Name {
    int format = 0;  // 0 every name, 1 names other than the board's default only
    bool bold = true;
    MailColors color;
  } name;
  struct Mail {
    MailColors color;
  } mail;
  struct Time {
    MailColors color;
  } time;
  struct Number {
    int threshold = 3;
    RankColors color;
  } number;
  struct Id {
    bool enable = false;
    int threshold = 5;
    RankColors color;
  } id;

  SkinConfig(std::wstring folder, COLORREF back, int nameFormat, bool idCount);
  SkinConfig(const SkinConfig&) = default;
  SkinConfig& operator=(const SkinConfig&) = default;

  static SkinConfig ThreadDefaults();
  static SkinConfig PopupDefaults();
};

}  // namespace sl
