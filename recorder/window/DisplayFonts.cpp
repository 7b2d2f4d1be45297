/*
 * Turns the stored font records into Qt fonts, converting each point size to pixels for the given
 * dpi.
 */
#include "recorder/window/DisplayFonts.h"

#include "platform/ui/LogFont.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/WindowSnapper.h"

DisplayFonts DisplayFonts::FromSettings(const qvl::settings::RecorderSettings& s, int dpi, const QFont& base) {
  const auto make = [&](const qvl::settings::FontSetting& record) {
    return qvl::ui::ToQFont(record.font, PointsToPixels(record.point, dpi), base);
  };
  // The values fill the struct by position, so their order must follow the member declaration.
  return {make(s.fontMain), make(s.fontChannel), make(s.fontFavorite), make(s.fontList),
          make(s.fontHeader), make(s.fontInfo),  make(s.fontStatus)};
}
