#pragma once

#include <array>
#include <string_view>

namespace sl {

// How stored numbers map to the items of the option pages' drop-down lists and back, with the
// fallbacks the pages apply to a value that is out of range.
class OptionChoices {
public:
  // Date form: 0 and 2 are themselves, anything else shows item 1; read back the same way.
  static int DateItem(int date);
  static int DateFromItem(int item);
  // Clock form: 1 and 2 are themselves, anything else is item 0.
  static int TimeItem(int time);
  static int TimeFromItem(int item);
  // The file-date source: 0 and 1 are themselves, anything else is "from the name".
  static int DateSource(int type);

  // The res popup's name mode (0-5, else 0) and number separator (0-2, else 2).
  static int ResFormatType(int type);
  static int ResFormatPunct(int punct);

  // Output range: above 3 or negative becomes 0; 2 and 3 are kept but match no item (-1).
  static int NominalRange(int nominal);
  static int NominalItem(int nominal);

  struct Resizer {
    std::wstring_view text;
    int type;
  };
  static const std::array<Resizer, 12>& Resizers();
  // The item of a stored resizer type; an unknown type shows item 0 ("デフォルト").
  static int ResizerItem(int type);
  // The type of an item; -1 for no valid item.
  static int ResizerType(int item);
};

}  // namespace sl
