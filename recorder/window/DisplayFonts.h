#pragma once

#include <QFont>

namespace qvl::settings {
class RecorderSettings;
}

// The main window's fonts, made from the display settings' font records at their point sizes:
// the main tab strip, the YP and filter strips, list rows and headers, both information bars and
// the status bar.
struct DisplayFonts {
  QFont main, channel, favorite, list, header, info, status;

  // `dpi`: the screen's vertical dots per inch; `base`: what an empty face name falls back to.
  static DisplayFonts FromSettings(const qvl::settings::RecorderSettings& settings, int dpi, const QFont& base);
};
